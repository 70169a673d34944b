# Google Highway (Debian's libhwy-dev): the vector kernels are written once against it and
# built for every instruction set it knows here. Its headers are copied into the build's
# own include folder, since a cross compiler or emcc given /usr/include itself would take
# the host's C library headers from there too.
set(BACSIM_HWY_HEADERS "/usr/include" CACHE PATH "The folder that holds hwy/highway.h")
if(NOT EXISTS "${BACSIM_HWY_HEADERS}/hwy/highway.h")
  message(FATAL_ERROR "Highway's headers not found in ${BACSIM_HWY_HEADERS} (install libhwy-dev)")
endif()
file(COPY "${BACSIM_HWY_HEADERS}/hwy" DESTINATION "${CMAKE_BINARY_DIR}/hwy-include"
     PATTERN "tests" EXCLUDE PATTERN "contrib" EXCLUDE)

add_library(bacsim_hwy INTERFACE)
target_include_directories(bacsim_hwy SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/hwy-include")
# The wider AVX-512 variant (VNNI, VBMI) would be one more copy of the same code, and SVE
# has no run-time choice with GCC in this Highway.
target_compile_definitions(bacsim_hwy INTERFACE
  "HWY_DISABLED_TARGETS=(HWY_AVX3_DL|HWY_SVE|HWY_SVE2|HWY_SVE_256|HWY_SVE2_128)")
if(NOT BACSIM_SIMD)
  # The plain kernels alone: the vector files compile to calls of them.
  target_compile_definitions(bacsim_hwy INTERFACE HWY_COMPILE_ONLY_EMU128)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT EMSCRIPTEN)
  # Several targets in one program: the choice among them at run time is the library's.
  find_library(BACSIM_HWY_LIBRARY hwy REQUIRED)
  target_link_libraries(bacsim_hwy INTERFACE "${BACSIM_HWY_LIBRARY}")
  set(BACSIM_HWY_DYNAMIC ON)
endif()
# Elsewhere (aarch64: NEON; the browser: wasm SIMD) the one target of the build is used.
