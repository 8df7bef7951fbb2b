# Shared helpers: every source folder is one library whose sources are found
# by glob, so adding a file never needs a CMakeLists edit.

# Warnings are for our own code only: Qt and VTK come in through imported
# targets, whose headers CMake treats as system headers.
set(VELMORA_WARNINGS -Wall -Wextra)
# CI turns every warning into an error; users' builds only show them, since a
# newer compiler may warn about code that is fine.
option(VELMORA_WARNINGS_AS_ERRORS "Treat warnings in Velmora's own code as errors" OFF)
if(VELMORA_WARNINGS_AS_ERRORS)
  list(APPEND VELMORA_WARNINGS -Werror)
endif()

# velmora_library(<name> DEPS <targets...>)
# Creates velmora_<name> from the current folder's .cpp/.h/.ui files, or an
# interface target while the folder holds no sources yet. A library links
# only the layers below it, so an include from a higher layer fails to build.
function(velmora_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  set(target velmora_${folder})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(cpp_sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

set(VELMORA_QT Qt5::Core Qt5::Gui Qt5::Widgets)

# The VTK modules of the ray caster: no Qt anywhere below them.
set(VELMORA_VTK_RAYCAST VTK::CommonCore VTK::CommonDataModel VTK::CommonExecutionModel
  VTK::CommonMath VTK::CommonTransforms VTK::RenderingCore VTK::RenderingVolume)

# velmora_executable(<name> <sources...> DEPS <targets...> [VTK_MODULES <modules...>])
# Links the given VTK modules (default: every module the project found) and
# registers their implementations (module autoinit); a program that names its
# modules loads no others, the OpenGL ones included.
function(velmora_executable name)
  cmake_parse_arguments(ARG "" "" "DEPS;VTK_MODULES" ${ARGN})
  if(NOT ARG_VTK_MODULES)
    set(ARG_VTK_MODULES ${VTK_LIBRARIES})
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_VTK_MODULES})
  # Only the shared libraries the program calls stay in its list: each one
  # more is loaded and relocated before main, at every start.
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  vtk_module_autoinit(TARGETS ${name} MODULES ${ARG_VTK_MODULES})
endfunction()
