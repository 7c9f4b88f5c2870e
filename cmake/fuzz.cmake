# libFuzzer targets (VELMOR_FUZZ, clang only): every src/<dir>/*_fuzz.cpp becomes
# an executable of its own name, linked with an instrumented velmor_core.
set(VELMOR_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
target_compile_options(velmor_core PUBLIC ${VELMOR_SANITIZERS} PRIVATE -fsanitize=fuzzer-no-link)
target_link_options(velmor_core PUBLIC ${VELMOR_SANITIZERS})

file(GLOB VELMOR_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*_fuzz.cpp)
foreach(source IN LISTS VELMOR_FUZZ_SOURCES)
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE velmor_core)
endforeach()
