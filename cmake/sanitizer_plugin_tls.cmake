# Qt loads its plugins with dlopen, after start-up. A library that such a
# plugin brings in and that has thread-local storage then gets a dynamic TLS
# block, and LeakSanitizer's exit-time scan of those blocks crashed on some
# machines ("Tracer caught signal 11", first seen after the JPEG plugin had
# loaded libjpeg). A library that a program needs from the start gets its TLS
# in the static block instead, which the scan reads safely. So every program
# of the sanitizer tree is linked against each such library, found here from
# the plugins this system's Qt has installed:
#   ZQ_PLUGIN_TLS_LIBRARIES  the libraries (resolved paths)
# The plugin folders are those a window program can load: pictures, the
# platform (offscreen, xcb), input methods and xcb's GL glue.

function(zq_find_plugin_tls_libraries out)
  find_program(ZQ_LDD ldd)
  find_program(ZQ_READELF NAMES readelf ${CMAKE_READELF})
  if(NOT ZQ_LDD OR NOT ZQ_READELF)
    message(FATAL_ERROR "the sanitizer tree needs ldd and readelf to find Qt plugins' TLS libraries")
  endif()
  set(plugin_root "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
  if(NOT EXISTS "${plugin_root}/imageformats/libqjpeg.so")
    message(FATAL_ERROR "Qt's JPEG plugin is not in ${plugin_root}; the tool reads JPEG pictures with it")
  endif()

  # What Qt's widgets library needs is loaded at start already.
  get_target_property(widgets Qt6::Widgets LOCATION)
  zq_needed_libraries("${widgets}" at_start)

  set(found "")
  foreach(folder imageformats platforms platforminputcontexts xcbglintegrations)
    file(GLOB plugins "${plugin_root}/${folder}/*.so")
    foreach(plugin ${plugins})
      zq_needed_libraries("${plugin}" needed)
      foreach(lib ${needed})
        if(lib IN_LIST at_start OR lib IN_LIST found)
          continue()
        endif()
        execute_process(COMMAND ${ZQ_READELF} -lW "${lib}" OUTPUT_VARIABLE headers
                        ERROR_QUIET RESULT_VARIABLE rc)
        if(rc EQUAL 0 AND headers MATCHES "\n +TLS ")
          list(APPEND found "${lib}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The resolved paths of every library FILE needs, directly or not.
function(zq_needed_libraries file out)
  execute_process(COMMAND ${ZQ_LDD} "${file}" OUTPUT_VARIABLE text ERROR_QUIET)
  string(REGEX MATCHALL "=> (/[^ ]+)" arrows "${text}")
  set(libs "")
  foreach(arrow ${arrows})
    string(REGEX REPLACE "^=> " "" path "${arrow}")
    get_filename_component(path "${path}" REALPATH)
    list(APPEND libs "${path}")
  endforeach()
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()

zq_find_plugin_tls_libraries(ZQ_PLUGIN_TLS_LIBRARIES)
if(ZQ_PLUGIN_TLS_LIBRARIES)
  message(STATUS "Loaded at start for LeakSanitizer (TLS in Qt plugins' libraries): ${ZQ_PLUGIN_TLS_LIBRARIES}")
  # --no-as-needed: the programs call nothing in them; they are there to be
  # loaded before main.
  add_link_options("LINKER:--push-state,--no-as-needed" ${ZQ_PLUGIN_TLS_LIBRARIES} "LINKER:--pop-state")
endif()
