# Warning flags for our own targets, and the sanitizer switches. Applied per target through
# orrery_apply_warnings so that third-party code never sees -Werror.
function(orrery_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(ORRERY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ORRERY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Every layer of the kit goes through this, so layers stay one line each in their folders. A
# layer is compiled once, as an object library (<name>_objects) that sees only the headers of
# the layers and Qt modules it names in DEPS; its objects go into the one kit library, orrery
# (src/CMakeLists.txt). <name> itself stands for the kit to everything in the tree that links
# it, so that every program links one copy of the kit's shared state.
function(orrery_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(layer_deps)
  set(outside_deps)
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep}_objects)
      list(APPEND layer_deps ${dep}_objects)
    else()
      list(APPEND outside_deps ${dep})
    endif()
  endforeach()
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                    ${ORRERY_GENERATED_INCLUDE})
  target_link_libraries(${name}_objects PUBLIC ${layer_deps} ${outside_deps})
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(ORRERY_SHARED AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Calls inside the library need not go through the symbol table.
    target_compile_options(${name}_objects PRIVATE -fno-semantic-interposition)
  endif()
  orrery_apply_warnings(${name}_objects)
  target_sources(orrery PRIVATE $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(orrery PUBLIC ${outside_deps})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE orrery)
endfunction()

# In the fuzzing build every library carries coverage instrumentation, so the fuzzers see into
# the readers they drive; only the fuzz targets link libFuzzer's main.
if(ORRERY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
