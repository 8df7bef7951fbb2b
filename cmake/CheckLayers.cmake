# cmake -DROOT=<source dir> -DTABLE=<layer table> -P cmake/CheckLayers.cmake
#
# Fails when a library links a library that does not stand below it in the
# declared order of the layers (cmake/LayerOrder.cmake), when a library's
# folder has no place in that order, and when a source includes a header of a
# folder its library (or program) does not link, directly or through the
# libraries it links. Every library exports the project root, so the
# compiler would accept any such include, and a link list takes any word:
# the order keeps a lower layer from reaching into a higher one. The table
# comes from velmora_write_layer_table() in cmake/Velmora.cmake.
cmake_minimum_required(VERSION 3.20)
include(${TABLE})
if(NOT DEFINED LAYER_ORDER)
  message(FATAL_ERROR "${TABLE} declares no order of the layers (LAYER_ORDER)")
endif()

set(violations 0)

# Each library links only libraries whose folder stands before its own.
foreach(unit IN LISTS UNITS)
  if(NOT DEFINED FOLDER_${unit})
    continue() # a program: it stands above every library
  endif()
  list(FIND LAYER_ORDER ${FOLDER_${unit}} place)
  if(place LESS 0)
    message("${unit}: its folder ${FOLDER_${unit}} has no place in the declared order of "
      "the layers (cmake/LayerOrder.cmake)")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  foreach(link IN LISTS LINKS_${unit})
    list(FIND LAYER_ORDER "${FOLDER_${link}}" linkPlace)
    if(linkPlace LESS 0 OR linkPlace GREATER_EQUAL place)
      message("${unit} (${FOLDER_${unit}}) links ${link} (${FOLDER_${link}}), which does not "
        "stand below it in the declared order of the layers")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

# The folder (relative to ROOT) of the header <include> names from <file>, or
# "" when the header is not in the source tree (a system or generated header).
function(header_folder file include out)
  get_filename_component(dir ${file} DIRECTORY)
  set(${out} "" PARENT_SCOPE)
  foreach(base ${dir} ${ROOT})
    if(EXISTS ${base}/${include} AND NOT IS_DIRECTORY ${base}/${include})
      get_filename_component(header ${base}/${include} ABSOLUTE)
      file(RELATIVE_PATH rel ${ROOT} ${header})
      if(rel MATCHES "^\\.\\./")
        return()
      endif()
      get_filename_component(folder ${rel} DIRECTORY)
      set(${out} ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# A header outside every library folder (a test fixture, a command-line option
# parser) is compiled into the program that includes it: a program may include
# it, and its own includes are checked as the program's. A library may not.
foreach(unit IN LISTS UNITS)
  if(DEFINED FILES_${unit})
    set(pending ${FILES_${unit}})
  else()
    list(GET ALLOWED_${unit} 0 folder)
    file(GLOB pending ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  endif()
  set(seen ${pending})
  while(pending)
    list(POP_FRONT pending file)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" include "${line}")
      header_folder(${file} ${include} folder)
      if(folder STREQUAL "")
        continue()
      endif()
      if(NOT DEFINED OWNER_${folder} AND DEFINED FILES_${unit})
        get_filename_component(header ${ROOT}/${folder}/${include} NAME)
        set(header ${ROOT}/${folder}/${header})
        if(NOT header IN_LIST seen)
          list(APPEND seen ${header})
          list(APPEND pending ${header})
        endif()
        continue()
      endif()
      if(folder IN_LIST ALLOWED_${unit})
        continue()
      endif()
      file(RELATIVE_PATH rel ${ROOT} ${file})
      if(DEFINED OWNER_${folder})
        set(layer ${OWNER_${folder}})
      else()
        set(layer "${folder}/ (no library)")
      endif()
      message("${rel} includes ${include}, but ${unit} does not link ${layer}")
      math(EXPR violations "${violations} + 1")
    endforeach()
  endwhile()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} violation(s) of the layers: links that do not run down "
    "the declared order, includes that reach a layer their library does not link")
endif()
list(LENGTH UNITS count)
message("Layers kept: the links of the libraries follow the declared order, and the includes "
  "of ${count} libraries and programs stay in the layers they link")
