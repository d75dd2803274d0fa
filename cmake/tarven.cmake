# Helpers shared by the build files.

set(TARVEN_INCLUDE_ROOT ${CMAKE_SOURCE_DIR})

# A static library of every .cpp in a folder (none while the folder is empty).
# The engine's main.cpp is the program's entry and stays out of the library.
function(tarven_folder_library name folder)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    list(FILTER _src EXCLUDE REGEX "/engine/main/main\\.cpp$")
    if(NOT _src)
        return()
    endif()
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${TARVEN_INCLUDE_ROOT})
endfunction()

# A tool program from the .cpp files of its folder, on the tools library.
function(tarven_tool_program name folder)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT _src)
        return()
    endif()
    add_executable(${name} ${_src})
    target_include_directories(${name} PRIVATE ${TARVEN_INCLUDE_ROOT})
    if(TARGET tarven_tools_common)
        target_link_libraries(${name} PRIVATE tarven_tools_common)
    endif()
endfunction()
