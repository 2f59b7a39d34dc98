# The link check and the graph on small projects, configured for real: run
# as cmake -DWORK=DIR -DGENERATOR=NAME -P this file.
cmake_minimum_required(VERSION 3.25)
set(module ${CMAKE_CURRENT_LIST_DIR}/../../cmake/include_layers.cmake)

# Writes a project under WORK/NAME/src from ENTRIES "folder/file.c=includes"
# (comma-separated; main.c makes the folder's program, the other files its
# library zq_<folder>; the headers are written empty), adds the CMake lines
# LINKS at its root (so every link comes from another folder than its
# target's), configures it, and sets RESULT and OUTPUT in the caller's scope.
function(configure_tree name links)
  set(root ${WORK}/${name}/src)
  file(REMOVE_RECURSE ${WORK}/${name})
  set(folders)
  foreach(entry ${ARGN})
    string(REPLACE "=" ";" parts "${entry}")
    list(POP_FRONT parts file)
    string(REPLACE "," ";" includes "${parts}")
    set(text "")
    foreach(included ${includes})
      string(APPEND text "#include \"${included}\"\n")
      if(NOT EXISTS ${root}/${included})
        file(WRITE ${root}/${included} "")
      endif()
    endforeach()
    file(WRITE ${root}/${file} "${text}")
    get_filename_component(folder ${file} DIRECTORY)
    get_filename_component(base ${file} NAME)
    if(NOT folder IN_LIST folders)
      list(APPEND folders ${folder})
    endif()
    if(base STREQUAL "main.c")
      set(main_${folder} TRUE)
    else()
      string(APPEND sources_${folder} " ${base}")
    endif()
  endforeach()
  set(top "cmake_minimum_required(VERSION 3.25)\nproject(layers_${name} LANGUAGES C)\n")
  foreach(folder ${folders})
    set(text "")
    if(sources_${folder})
      string(APPEND text "add_library(zq_${folder} STATIC${sources_${folder}})\n")
    endif()
    if(main_${folder})
      string(APPEND text "add_executable(${folder}_program main.c)\n")
    endif()
    file(WRITE ${root}/${folder}/CMakeLists.txt "${text}")
    string(APPEND top "add_subdirectory(${folder})\n")
  endforeach()
  string(APPEND top "${links}\ninclude(${module})\nzq_check_include_layers()\n")
  file(WRITE ${root}/CMakeLists.txt "${top}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${WORK}/${name}/build -G ${GENERATOR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake wraps long messages: compare them as one line.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(result ${result} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The tree configures and its graph reads EXPECTED.
function(check_graph name expected links)
  configure_tree(${name} "${links}" ${ARGN})
  if(NOT result EQUAL 0)
    message(SEND_ERROR "${name}: the configure step failed: ${output}")
    return()
  endif()
  file(READ ${WORK}/${name}/build/library_graph.txt graph)
  if(NOT graph STREQUAL expected)
    message(SEND_ERROR "${name}: the graph reads\n${graph}expected\n${expected}")
  endif()
endfunction()

# The configure step stops, saying EXPECTED.
function(check_fault name expected links)
  configure_tree(${name} "${links}" ${ARGN})
  string(FIND "${output}" "${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${name}: expected the configure step to stop with '${expected}', it said: ${output}")
  endif()
endfunction()

# Three layers and a program. The links are private and public, come from
# another folder, name a system library and a library by its alias, and a
# program in a folder with no library (like the tests) links more than it
# includes; the headers nobody lists belong to their folder's library.
set(layers "low/low.c=low/low.h" "mid/mid.c=low/low.h,mid/mid.h" "top/top.c=mid/mid.h"
           "top/main.c=top/top.h,mid/mid.h" "checks/main.c=")
set(links "add_library(zq::low ALIAS zq_low)
target_link_libraries(zq_mid PUBLIC zq::low m)
target_link_libraries(zq_top PRIVATE zq_mid)
target_link_libraries(top_program PRIVATE zq_top zq_mid)
target_link_libraries(checks_program PRIVATE zq_top zq_low)")
check_graph(one_way "zq_low\nzq_mid       zq_low\nzq_top       zq_mid\ntop_program  zq_top zq_mid\n"
            "${links}" ${layers})

# A link kept for the users of a library: zq_top gets zq_low for no include.
check_fault(unneeded_link
            "zq_top links zq_low, but no file of zq_top includes a header of zq_low: drop the link"
            "${links}\ntarget_link_libraries(zq_top INTERFACE zq_low)" ${layers})
# An include with no link at all, and one that only zq_mid's public link
# makes linkable: both named with the file and the line.
check_fault(include_no_link
            "zq_mid includes a header of zq_low but does not link zq_low: mid/mid.c:1: #include \"low/low.h\""
            "target_link_libraries(zq_top PRIVATE zq_mid)" "low/low.c=" "mid/mid.c=low/low.h" "top/top.c=mid/mid.h")
check_fault(include_through_public_link
            "zq_top includes a header of zq_low but does not link zq_low: top/top.c:2: #include \"low/low.h\""
            "target_link_libraries(zq_mid PUBLIC zq_low)\ntarget_link_libraries(zq_top PRIVATE zq_mid)"
            "low/low.c=" "mid/mid.c=low/low.h" "top/top.c=mid/mid.h,low/low.h")
