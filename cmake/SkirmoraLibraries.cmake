# sk_folder_library(NAME DIR): a static library of every .cpp/.c under DIR,
# except DIR/entry (executable-only sources). An empty folder gives an
# interface library so the link group stays valid.
function(sk_folder_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/${dir}/entry/")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# Every static library of the group links every other one (cyclic static
# dependencies are resolved by CMake repeating the group on the link line).
function(sk_link_group)
  foreach(a IN LISTS ARGN)
    get_target_property(ta ${a} TYPE)
    if(NOT ta STREQUAL "INTERFACE_LIBRARY")
      set_property(TARGET ${a} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
    endif()
    foreach(b IN LISTS ARGN)
      if(NOT a STREQUAL b)
        if(ta STREQUAL "INTERFACE_LIBRARY")
          target_link_libraries(${a} INTERFACE ${b})
        else()
          target_link_libraries(${a} PUBLIC ${b})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# sk_link_external(TARGET deps...): external libraries of a folder library,
# whichever kind the folder library currently is.
function(sk_link_external name)
  get_target_property(t ${name} TYPE)
  if(t STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
