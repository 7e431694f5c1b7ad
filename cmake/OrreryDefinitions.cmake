# Stored toolbar definitions from their JSON form, for hosts of the kit. Installed with the
# package (find_package(Orrery) includes it) and used by the kit's own tree in the same way.
#
#   orrery_add_definitions(<target> <file.json>
#                          [RESOURCE <name>]        default: <file>.blob
#                          [PREFIX <prefix>]        default: /definitions
#                          [OUTPUT_VARIABLE <var>]) the path of the compiled stream
#
# compiles file.json, with the glyph files it names (relative to the JSON file), into the
# binary definitions stream and embeds it in target as the Qt resource :<prefix>/<name>, which
# the host hands to TToolbarManager::Load. The stream is rebuilt when the JSON file or one of
# its glyph files changes.
#
#   orrery_compile_definitions(<file.json> OUTPUT <stream>)
#
# only compiles, for a stream kept as a file.
#
# Both run orrery-defs, the package's tool (target Orrery::orrery-defs); it needs no display.

function(orrery_compile_definitions json)
  cmake_parse_arguments(ARG "" "OUTPUT" "" ${ARGN})
  if(NOT ARG_OUTPUT)
    message(FATAL_ERROR "orrery_compile_definitions: OUTPUT is required")
  endif()
  if(NOT TARGET Orrery::orrery-defs)
    message(FATAL_ERROR "orrery_compile_definitions: the tool Orrery::orrery-defs is not there "
                        "(the kit was built without its tools)")
  endif()
  get_filename_component(json "${json}" ABSOLUTE)
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  _orrery_definition_glyphs("${json}" glyphs)
  # A glyph added to the JSON file is found when the file next changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json}")
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:Orrery::orrery-defs> build "${json}" -o "${output}"
    DEPENDS Orrery::orrery-defs "${json}" ${glyphs}
    COMMENT "Compiling the toolbar definitions ${shown}"
    VERBATIM)
endfunction()

function(orrery_add_definitions target json)
  cmake_parse_arguments(ARG "" "RESOURCE;PREFIX;OUTPUT_VARIABLE" "" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "orrery_add_definitions: no target ${target}")
  endif()
  get_filename_component(base "${json}" NAME_WE)
  set(name "${base}.blob")
  if(ARG_RESOURCE)
    set(name "${ARG_RESOURCE}")
  endif()
  set(prefix /definitions)
  if(ARG_PREFIX)
    set(prefix "${ARG_PREFIX}")
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${name}" id)
  set(blob "${CMAKE_CURRENT_BINARY_DIR}/orrery_definitions/${id}/${name}")
  orrery_compile_definitions("${json}" OUTPUT "${blob}")
  set_source_files_properties("${blob}" PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS "${name}")
  qt_add_resources(${target} "orrery_definitions_${id}" PREFIX "${prefix}" FILES "${blob}")
  if(ARG_OUTPUT_VARIABLE)
    set(${ARG_OUTPUT_VARIABLE} "${blob}" PARENT_SCOPE)
  endif()
endfunction()

# The glyph files that the commands of a definitions file name, as absolute paths.
function(_orrery_definition_glyphs json out)
  set(files)
  file(READ "${json}" text)
  get_filename_component(dir "${json}" DIRECTORY)
  string(JSON categories ERROR_VARIABLE error LENGTH "${text}" categories)
  if(error OR NOT categories)
    # Not readable here: the tool reports what is wrong with the file when it builds.
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  math(EXPR last_category "${categories} - 1")
  foreach(c RANGE ${last_category})
    string(JSON commands ERROR_VARIABLE error LENGTH "${text}" categories ${c} commands)
    if(error OR NOT commands)
      continue()
    endif()
    math(EXPR last_command "${commands} - 1")
    foreach(k RANGE ${last_command})
      string(JSON file ERROR_VARIABLE error GET "${text}" categories ${c} commands ${k} glyph file)
      if(NOT error AND file)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${dir}")
        list(APPEND files "${file}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
