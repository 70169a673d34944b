// Which vector instructions the codecs and backends may use. A build configured with
// BACSIM_SIMD=OFF defines BACSIM_NO_SIMD and takes the portable paths everywhere;
// otherwise SSE2 is the x86-64 baseline, and wider paths are compiled per function and
// chosen at run time. The browser build has no x86 at all, but Emscripten turns SSE2
// intrinsics into wasm SIMD (-msimd128 -msse2), so the SSE2 paths serve it too.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(BACSIM_NO_SIMD)
#define BACSIM_X86_SIMD 1
#else
#define BACSIM_X86_SIMD 0
#endif

#if BACSIM_X86_SIMD || (defined(__EMSCRIPTEN__) && defined(__wasm_simd128__) && \
                        defined(__SSE2__) && !defined(BACSIM_NO_SIMD))
#define BACSIM_SSE2 1
#else
#define BACSIM_SSE2 0
#endif

// The browser build's own paths, written for wasm SIMD itself where the SSE2 ones do not
// suit how the browser compiles it.
#if defined(__wasm_simd128__) && !defined(BACSIM_NO_SIMD)
#define BACSIM_WASM_SIMD 1
#else
#define BACSIM_WASM_SIMD 0
#endif
