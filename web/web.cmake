# The browser edition's program: bacsim.js and bacsim.wasm, for the page in this folder.
# tools/web/build.sh puts them together with the page and the picture library.
add_executable(bacsim ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
target_link_libraries(bacsim PRIVATE bacsim_app bacsim_web)
set_target_properties(bacsim PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Every wait unwinds to the browser under Asyncify, and Asyncify instruments whatever
# might be on the stack then: with exceptions on, nearly every function. The remove list
# names what can never be there because it never waits: the layers below the input loop
# (the PCX codec, the imaging kit, the graphics library, the key table), the platform's
# files, paths and presenting, the backend's input callbacks, the layout editor's writer,
# the Tab order, the standard library's containers, strings and sorts, and the C
# library's allocation and file calls, and what only makes or unmakes (the run's state,
# the backend, a std::function's destructor). Never a std::function's call: the screens'
# button loops wait through it. Left in, these cost the decoder a third of its speed and the download
# some 12 KB.
set(BACSIM_WEB_LINK_OPTIONS
  -sASYNCIFY
  -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/asyncify-remove.json
  -sENVIRONMENT=web
  # The program takes a few blocks at start and few after: the small allocator does, at
  # 3 KB less to download.
  -sMALLOC=emmalloc
  # Every browser that runs wasm SIMD has TextDecoder.
  -sTEXTDECODER=2
  -sALLOW_MEMORY_GROWTH
  # Only what the page (web/app.js) and the decoder's timing page hand the runtime.
  -sINCOMING_MODULE_JS_API=[preRun,onRuntimeInitialized,instantiateWasm,print,printErr,onExit]
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
)
# Catching only where the program catches (web/exception-catchers.txt): the other calls
# need no JavaScript wrapper each, nor Asyncify's instrumentation around it, some 9 KB of
# the gzipped wasm.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/exception-catchers.txt BACSIM_WEB_CATCHERS REGEX "^_Z")
list(JOIN BACSIM_WEB_CATCHERS "," BACSIM_WEB_CATCHERS)
target_link_options(bacsim PRIVATE ${BACSIM_WEB_LINK_OPTIONS}
  "-sEXCEPTION_CATCHING_ALLOWED=[${BACSIM_WEB_CATCHERS}]")
set_property(TARGET bacsim APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asyncify-remove.json
  ${CMAKE_CURRENT_LIST_DIR}/exception-catchers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/exception-catchers.txt)

# The decoder timed in the browser, linked as the program is (bench/decode_timing.cpp);
# the tests run it beside the native build of the same source. Not part of the site.
add_executable(bacsim-decode-timing ${CMAKE_SOURCE_DIR}/bench/decode_timing.cpp)
target_link_libraries(bacsim-decode-timing PRIVATE bacsim_imaging)
set_target_properties(bacsim-decode-timing PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_options(bacsim-decode-timing PRIVATE ${BACSIM_WEB_LINK_OPTIONS})

# The decoder's tests built for the browser as well, run under Node.js by
# tools/web/test.sh: the browser has a run-length pass of its own, which the desktop
# build never runs. Built only when asked for, from Debian's GoogleTest sources (the
# googletest package, which libgtest-dev brings).
set(BACSIM_GTEST_SOURCE /usr/src/googletest/googletest)
if(EXISTS ${BACSIM_GTEST_SOURCE}/src/gtest-all.cc)
  add_library(bacsim_web_gtest STATIC EXCLUDE_FROM_ALL ${BACSIM_GTEST_SOURCE}/src/gtest-all.cc
    ${BACSIM_GTEST_SOURCE}/src/gtest_main.cc)
  target_include_directories(bacsim_web_gtest PUBLIC ${BACSIM_GTEST_SOURCE}/include
    PRIVATE ${BACSIM_GTEST_SOURCE})
  add_executable(imaging_pcx_test EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/imaging/pcx_test.cpp)
  target_include_directories(imaging_pcx_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/imaging)
  target_link_libraries(imaging_pcx_test PRIVATE bacsim_imaging bacsim_web_gtest)
  set_target_properties(imaging_pcx_test PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_options(imaging_pcx_test PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH -sTOTAL_STACK=4MB)
endif()
