# Compiler options of the browser edition (Emscripten), set before any
# target: printf of long double, and threads and C++ exceptions only for the
# node build of the unit tests (the headless machine unwinds a parked
# thread). The page runs on the browser's main thread (HACKING.md, "The
# browser edition").
option(TERRIVOX_WEB_THREADS "Build with threads: the unit tests under node (not the page)" OFF)
set(TERRIVOX_TESTS OFF CACHE BOOL "" FORCE)
set(TERRIVOX_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(TERRIVOX_FUZZ OFF CACHE BOOL "" FORCE)
add_link_options(-sPRINTF_LONG_DOUBLE=1 -sALLOW_MEMORY_GROWTH=1)
if(TERRIVOX_WEB_THREADS)
  add_compile_options(-pthread -fexceptions)
  add_link_options(-pthread -fexceptions)
endif()
# The page is built without C++ exceptions: Asyncify's unwinding through the
# exceptions' JavaScript wrappers leaves the stack pointer wrong in
# Emscripten 3.1.6. Nothing in the page throws on purpose (a parked thread's
# unwinding is the headless machine's), and memory running out ends it.
