# The layering of the source tree, checked by the build. CADENCE_SOURCE_DIRS (the top-level
# CMakeLists.txt) is the one list of layer folders; cmake/layer_rules.cmake says which layer may not
# use which. Three checks:
#  - configure: every listed folder exists (a missing one is an error, not skipped);
#  - configure: no library links a library of a layer it may not use (transitively);
#  - build and tests: no source file includes a header of a layer it may not use
#    (cmake/check_layers.cmake; the target cadence_layering is part of every build).
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/layer_match.cmake)

function(cadence_check_layer_folders)
  foreach(dir IN LISTS CADENCE_SOURCE_DIRS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "layer folder '${dir}' of CADENCE_SOURCE_DIRS has no CMakeLists.txt "
                          "(remove it from the list, or add the folder)")
    endif()
  endforeach()
endfunction()

# Called by cadence_library: remembers the target's layer for the link check.
function(cadence_note_layer target)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  cadence_layer_of("${rel}" "${CADENCE_SOURCE_DIRS}" layer)
  if(layer)
    set_property(TARGET ${target} PROPERTY CADENCE_LAYER ${layer})
    set_property(GLOBAL APPEND PROPERTY CADENCE_LAYER_TARGETS ${target})
  endif()
endfunction()

function(_cadence_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${property})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        if(TARGET ${lib} AND NOT lib IN_LIST seen)
          list(APPEND seen ${lib})
          list(APPEND todo ${lib})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(cadence_check_layer_links)
  get_property(targets GLOBAL PROPERTY CADENCE_LAYER_TARGETS)
  set(problems "")
  foreach(t IN LISTS targets)
    get_target_property(from ${t} CADENCE_LAYER)
    _cadence_link_closure(${t} reached)
    foreach(lib IN LISTS reached)
      get_target_property(to ${lib} CADENCE_LAYER)
      if(NOT to)
        continue()
      endif()
      cadence_layer_forbidden("${from}" "${to}" "${CADENCE_LAYER_RULES}" rule)
      if(rule)
        string(APPEND problems "  ${t} (${from}) links ${lib} (${to}): rule ${rule}\n")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "layering: libraries link layers they may not use:\n${problems}")
  endif()
endfunction()

function(cadence_add_include_check)
  string(REPLACE ";" "," layers "${CADENCE_SOURCE_DIRS}")
  set(sources "")
  foreach(dir IN LISTS CADENCE_SOURCE_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(check -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DLAYERS=${layers} -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/cadence-layering.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSTAMP=${stamp} ${check}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake ${PROJECT_SOURCE_DIR}/cmake/layer_rules.cmake
            ${PROJECT_SOURCE_DIR}/cmake/layer_match.cmake
    COMMENT "Checking the layering of includes"
    VERBATIM)
  add_custom_target(cadence_layering ALL DEPENDS ${stamp})
  if(CADENCE_TESTS)
    add_test(NAME Layering.IncludesFollowTheLayers COMMAND ${CMAKE_COMMAND} ${check})
  endif()
endfunction()
