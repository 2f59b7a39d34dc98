# The libraries include each other one way, and each links what it
# includes. This walks the `#include "folder/file.h"` lines of every file of
# every static library, and of the programs in the folders that make one
# (zqtool, the manual page writer), turns them into edges between the
# targets that own the files, and stops the configure step
#  - on a cycle, naming the include that closes it;
#  - on a link to one of the project's libraries that no include needs;
#  - on an include of a library's header without a link to that library;
# then writes the graph (library_graph.txt in the build tree), from which
# docs/development.md's block is checked and written.
#
# "Needs" is direct, both ways: a target links exactly the project's
# libraries whose headers its own files include. A link kept only so that a
# library's users get a third library goes: those users include that library
# themselves, so they link it themselves, and CMake still puts the static
# libraries in the linker's order through each one's own links. An include
# that only a public link further down makes linkable is refused for the
# same reason: a link dropped deep below would then break a build far above,
# and the graph would not say what a library uses. So the link graph and the
# include graph are one graph, the one the document shows.
# The project's libraries are its static libraries: Qt, libusb and the other
# imported or system libraries are not checked. The tests', benchmarks' and
# developer programs live in folders of their own, link what they test and
# are not held to it.
#
# A file belongs to the target that lists it; a header nobody lists belongs
# with its .cpp, and a header with no .cpp to the first library its folder
# makes (the folder's plain library where it has windows too).
#
# The includes are read when the configure step runs: a new include in a
# source file is checked at the next configure (a fresh tree always has one).

# Sets OUT to the cycle found among LIBS (edges in the variables
# zq_edges_<lib>) as a list "a;b;...;a", or to "" when there is none.
function(zq_find_include_cycle libs out)
  set(left ${libs})
  # Drop, again and again, every library that includes nothing still left:
  # what remains lies on a cycle or leads into one.
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(lib ${left})
      set(blocked FALSE)
      foreach(to ${zq_edges_${lib}})
        if(to IN_LIST left)
          set(blocked TRUE)
          break()
        endif()
      endforeach()
      if(NOT blocked)
        list(REMOVE_ITEM left ${lib})
        set(changed TRUE)
      endif()
    endforeach()
  endwhile()
  if(NOT left)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # Follow edges that stay among the rest until a library comes round again.
  list(GET left 0 at)
  set(path)
  while(NOT at IN_LIST path)
    list(APPEND path ${at})
    foreach(to ${zq_edges_${at}})
      if(to IN_LIST left)
        set(at ${to})
        break()
      endif()
    endforeach()
  endwhile()
  list(FIND path ${at} from)
  list(SUBLIST path ${from} -1 cycle)
  list(APPEND cycle ${at})
  set(${out} "${cycle}" PARENT_SCOPE)
endfunction()

# Reads the includes of FILES (paths relative to ROOT, owners in the
# variables zq_owner_<file>) into edges zq_edges_<lib> and the first include
# behind each edge, set in the caller's scope: zq_why_<from>_<to> as a
# sentence, zq_via_<from>_<to> as the list "file;included header".
macro(zq_read_include_edges root files)
  foreach(file ${files})
    set(from ${zq_owner_${file}})
    file(STRINGS ${root}/${file} lines REGEX "^#include \"[a-z_0-9]+/[A-Za-z_0-9]+\\.h\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      set(to "${zq_owner_${included}}")
      if(to AND NOT to STREQUAL from AND NOT to IN_LIST zq_edges_${from})
        list(APPEND zq_edges_${from} ${to})
        set(zq_why_${from}_${to} "${file} includes \"${included}\"")
        set(zq_via_${from}_${to} ${file} ${included})
      endif()
    endforeach()
  endforeach()
endmacro()

# Stops with a message that names every include along CYCLE, the last one
# being the include that closes it.
function(zq_report_include_cycle cycle)
  list(JOIN cycle " -> " chain)
  set(steps "")
  list(LENGTH cycle n)
  math(EXPR last "${n} - 2")
  foreach(i RANGE ${last})
    math(EXPR next "${i} + 1")
    list(GET cycle ${i} a)
    list(GET cycle ${next} b)
    string(APPEND steps "\n  ${zq_why_${a}_${b}}")
  endforeach()
  list(GET cycle ${last} a)
  list(GET cycle -1 b)
  message(FATAL_ERROR "The libraries include each other in a cycle: ${chain}${steps}\n"
                      "The include that closes it: ${zq_why_${a}_${b}}")
endfunction()

# Sets zq_links_<target> for each of TARGETS, in the caller's scope: the
# libraries of LIBS it links directly, privately, publicly or for its users
# only (a static library keeps a private link among its users' links as
# $<LINK_ONLY:...>; a link made from another folder comes wrapped in ::@
# markers, which name no library and drop out). A library linked under an
# alias counts as itself; one linked inside another generator expression is
# not seen, so the project links its own libraries plainly.
function(zq_read_links targets libs)
  foreach(target ${targets})
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${target} ${property})
      foreach(item ${items})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(TARGET "${item}")
          get_target_property(aliased ${item} ALIASED_TARGET)
          if(aliased)
            set(item ${aliased})
          endif()
        endif()
        if(item IN_LIST libs AND NOT item IN_LIST links)
          list(APPEND links ${item})
        endif()
      endforeach()
    endforeach()
    set(zq_links_${target} ${links} PARENT_SCOPE)
  endforeach()
endfunction()

# Sets OUT to "FILE:LINE: #include "HEADER"", the line of FILE (relative to
# ROOT) that includes HEADER first.
function(zq_include_place root file header out)
  file(READ ${root}/${file} text)
  string(FIND "${text}" "#include \"${header}\"" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks line)
  math(EXPR line "${line} + 1")
  set(${out} "${file}:${line}: #include \"${header}\"" PARENT_SCOPE)
endfunction()

# Stops, naming every link among TARGETS that no include needs and every
# include that no link allows (edges in zq_edges_<target>, links in
# zq_links_<target>, files relative to ROOT).
function(zq_check_links_match_includes root targets)
  set(faults "")
  foreach(target ${targets})
    foreach(lib ${zq_links_${target}})
      if(NOT lib IN_LIST zq_edges_${target})
        string(APPEND faults "\n  ${target} links ${lib}, but no file of ${target} includes a header of "
                             "${lib}: drop the link")
      endif()
    endforeach()
    foreach(lib ${zq_edges_${target}})
      if(NOT lib IN_LIST zq_links_${target})
        zq_include_place(${root} ${zq_via_${target}_${lib}} place)
        string(APPEND faults "\n  ${target} includes a header of ${lib} but does not link ${lib}: ${place}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "The links between the libraries differ from their includes (each library "
                        "links exactly the libraries whose headers its files include):${faults}")
  endif()
endfunction()

# Writes the graph of TARGETS to FILE: one line per target, "TARGET  the
# targets it includes", from the layer that includes nothing up, each
# layer's targets in the order they are made; the includes listed nearest
# first. The graph has no cycle (checked before).
function(zq_write_library_graph targets file)
  # A target's layer: one above the highest it includes. Each pass places
  # at least the targets whose includes are all placed.
  set(left ${targets})
  set(top 0)
  while(left)
    foreach(target ${left})
      set(layer 0)
      foreach(to ${zq_edges_${target}})
        if(NOT DEFINED zq_layer_${to})
          set(layer "")
          break()
        elseif(zq_layer_${to} GREATER_EQUAL layer)
          math(EXPR layer "${zq_layer_${to}} + 1")
        endif()
      endforeach()
      if(NOT layer STREQUAL "")
        set(zq_layer_${target} ${layer})
        list(REMOVE_ITEM left ${target})
        if(layer GREATER top)
          set(top ${layer})
        endif()
      endif()
    endforeach()
  endwhile()
  set(lines)
  set(width 0)
  foreach(layer RANGE ${top})
    foreach(target ${targets})
      if(zq_layer_${target} EQUAL layer)
        list(APPEND lines ${target})
        string(LENGTH ${target} length)
        if(length GREATER width)
          set(width ${length})
        endif()
      endif()
    endforeach()
  endforeach()
  set(text "")
  foreach(target ${lines})
    set(includes)
    foreach(other ${lines})
      if(other IN_LIST zq_edges_${target})
        list(PREPEND includes ${other})
      endif()
    endforeach()
    if(includes)
      list(JOIN includes " " includes)
      string(LENGTH ${target} length)
      math(EXPR pad "${width} + 2 - ${length}")
      string(REPEAT " " ${pad} gap)
      string(APPEND text "${target}${gap}${includes}\n")
    else()
      string(APPEND text "${target}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()

# Sets OUT to the folder DIR and every folder below it, in the order they
# are added.
function(zq_list_folders dir out)
  set(found ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    zq_list_folders(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Checks every static library of the project and the programs beside them,
# and writes library_graph.txt into the build tree.
function(zq_check_include_layers)
  set(libs)
  set(targets)
  set(files)
  zq_list_folders(${CMAKE_SOURCE_DIR} dirs)
  foreach(dir ${dirs})
    get_property(made DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(folder_libs)
    set(folder_programs)
    foreach(target ${made})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND folder_libs ${target})
      elseif(type STREQUAL "EXECUTABLE")
        list(APPEND folder_programs ${target})
      endif()
    endforeach()
    if(NOT folder_libs)
      continue()
    endif()
    list(GET folder_libs 0 first)
    file(RELATIVE_PATH rel_dir ${CMAKE_SOURCE_DIR} ${dir})
    set(zq_folder_lib_${rel_dir} ${first})
    list(APPEND libs ${folder_libs})
    foreach(target ${folder_libs} ${folder_programs})
      list(APPEND targets ${target})
      get_target_property(sources ${target} SOURCES)
      foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
        # Generated sources (a precompiled header's owner) lie outside.
        if(rel MATCHES "^\\.\\./" OR NOT EXISTS ${path})
          continue()
        endif()
        set(zq_owner_${rel} ${target})
        list(APPEND files ${rel})
      endforeach()
    endforeach()
  endforeach()
  # Headers nobody lists: beside their .cpp, else with the folder's first
  # library.
  file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*/*.h)
  foreach(header ${headers})
    if(DEFINED zq_owner_${header})
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
    get_filename_component(folder ${header} DIRECTORY)
    if(DEFINED zq_owner_${source})
      set(zq_owner_${header} ${zq_owner_${source}})
    elseif(DEFINED zq_folder_lib_${folder})
      set(zq_owner_${header} ${zq_folder_lib_${folder}})
    else()
      continue()
    endif()
    list(APPEND files ${header})
  endforeach()
  zq_read_include_edges(${CMAKE_SOURCE_DIR} "${files}")
  zq_find_include_cycle("${targets}" cycle)
  if(cycle)
    zq_report_include_cycle("${cycle}")
  endif()
  zq_read_links("${targets}" "${libs}")
  zq_check_links_match_includes(${CMAKE_SOURCE_DIR} "${targets}")
  zq_write_library_graph("${targets}" ${CMAKE_BINARY_DIR}/library_graph.txt)
endfunction()
