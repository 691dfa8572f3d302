# Layer libraries. Each top folder of the tree is one static library that
# links only the layers below it (PRIVATE: a layer's users do not inherit its
# dependencies as usage requirements, only as link items).

# sk_folder_library(NAME DIR): a static library of every .cpp/.c under DIR,
# except DIR/entry (executable-only sources). An empty folder gives an
# interface library.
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
  set_property(GLOBAL APPEND PROPERTY SK_LAYER_LIBRARIES ${name})
endfunction()

# sk_layer_uses(TARGET deps...): what a layer library uses (layers below it,
# external libraries), linked PRIVATE; an interface library passes them on.
function(sk_layer_uses name)
  get_target_property(t ${name} TYPE)
  if(t STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PRIVATE ${ARGN})
  endif()
endfunction()

# sk_layer_link_check(LIBRARY): a program made of every object of LIBRARY
# (whole archive) and what LIBRARY uses, built with ALL. A reference to a
# layer above fails its link even where no test reaches the object.
function(sk_layer_link_check lib)
  get_target_property(t ${lib} TYPE)
  if(NOT t STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  add_executable(layer_check_${lib} ${CMAKE_SOURCE_DIR}/cmake/LayerLinkCheck.cpp)
  target_link_libraries(layer_check_${lib} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()

# sk_folder_level(TOP N folders...): the folders of level N of the order
# inside the layer folder TOP (CMakeLists.txt holds the order;
# tools/check_layers.py reads it).
function(sk_folder_level top level)
  set_property(GLOBAL APPEND PROPERTY SK_FOLDER_LEVELS_${top} ${ARGN})
endfunction()

# sk_source_faces(patterns...): the headers any level may include (a file-name
# pattern, or a header under Source/).
function(sk_source_faces)
endfunction()

# sk_folder_levels_cover(DIR): every sub-folder of DIR has its level.
function(sk_folder_levels_cover dir)
  get_property(known GLOBAL PROPERTY SK_FOLDER_LEVELS_${dir})
  file(GLOB entries RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/${e} AND NOT e IN_LIST known)
      message(FATAL_ERROR "${dir}/${e}/ has no level: add it to an sk_folder_level line of CMakeLists.txt")
    endif()
  endforeach()
endfunction()
