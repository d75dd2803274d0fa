# Helpers shared by the build files.

set(TARVEN_INCLUDE_ROOT ${CMAKE_SOURCE_DIR})

# A static library of every .cpp in the folders given (none while they are
# empty). The game's main.cpp is the program's entry and stays out of it.
function(tarven_folder_library name)
    set(_src "")
    foreach(folder ${ARGN})
        file(GLOB _folder_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
        list(APPEND _src ${_folder_src})
    endforeach()
    list(FILTER _src EXCLUDE REGEX "/engine/game/main\\.cpp$")
    # The tools' modules on libcurl build into a library of their own
    # (tarven_tools_curl), so that a tool without downloads needs no libcurl.
    list(FILTER _src EXCLUDE REGEX "/tools/common/curl_[a-z0-9_]+\\.cpp$")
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

# Adds to a library a generated source that holds a text file as the char
# array `name` (zero-terminated) and its size `name`_size.
function(tarven_embed_text target file name)
    set(_out ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
    add_custom_command(
        OUTPUT ${_out}
        COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${_out} -DNAME=${name}
                -P ${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake
        DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake
        COMMENT "Embedding ${file} as ${name}")
    target_sources(${target} PRIVATE ${_out})
endfunction()
