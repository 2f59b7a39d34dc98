# The include walk on small trees: run as cmake -DWORK=DIR -P this file.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/include_layers.cmake)

# Writes FILE under a fresh tree with the given include lines.
function(write_file root file)
  set(text "")
  foreach(included ${ARGN})
    string(APPEND text "#include \"${included}\"\n")
  endforeach()
  file(WRITE ${root}/${file} "${text}")
endfunction()

# Each case: a tree of files (owner=file=includes...), the cycle expected
# ("" for none) and the include the report must name as closing it.
function(check_case name expected_cycle expected_why)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  set(files)
  set(libs)
  foreach(entry ${ARGN})
    string(REPLACE "=" ";" parts "${entry}")
    list(POP_FRONT parts owner file)
    string(REPLACE "," ";" includes "${parts}")
    write_file(${root} ${file} ${includes})
    set(zq_owner_${file} ${owner})
    list(APPEND files ${file})
    if(NOT owner IN_LIST libs)
      list(APPEND libs ${owner})
    endif()
  endforeach()
  zq_read_include_edges(${root} "${files}")
  zq_find_include_cycle("${libs}" cycle)
  if(NOT "${cycle}" STREQUAL "${expected_cycle}")
    message(SEND_ERROR "${name}: cycle '${cycle}', expected '${expected_cycle}'")
    return()
  endif()
  if(cycle)
    list(GET cycle -2 a)
    list(GET cycle -1 b)
    if(NOT "${zq_why_${a}_${b}}" STREQUAL "${expected_why}")
      message(SEND_ERROR "${name}: closing include '${zq_why_${a}_${b}}', expected '${expected_why}'")
    endif()
  endif()
endfunction()

# Layers one way, includes inside one library, and an include of a file no
# library owns (a system header) make no edge.
check_case(one_way "" ""
  "core=c/core.h=" "mid=m/mid.cpp=c/core.h,m/mid.h" "mid=m/mid.h=c/core.h"
  "top=t/top.cpp=m/mid.h,c/core.h,x/elsewhere.h")
# Two libraries including each other: the second include closes the cycle.
check_case(pair "a;b;a" "b/b.cpp includes \"a/a.h\""
  "a=a/a.h=" "a=a/a.cpp=a/a.h,b/b.h" "b=b/b.h=" "b=b/b.cpp=b/b.h,a/a.h")
# A tail leading into a three-library cycle: the tail is not part of it.
check_case(tail "b;c;d;b" "d/d.cpp includes \"b/b.h\""
  "a=a/a.cpp=b/b.h" "b=b/b.h=" "b=b/b.cpp=c/c.h" "c=c/c.h="
  "c=c/c.cpp=d/d.h" "d=d/d.h=" "d=d/d.cpp=b/b.h")
