# Small helpers shared by the CMakeLists of every folder.

# zk_add_subdirs(dir): adds every direct subfolder of dir that has a CMakeLists.txt.
function(zk_add_subdirs dir)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# zk_add_library(name LIBS ...): a static library of every .cpp/.h in the calling folder and its
# sub-folders (editor/pages belongs to the editor's library).
function(zk_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# zk_quick_test_build(target): test programs build in batches (a unity build: the GoogleTest, Qt
# and project headers are read once per batch rather than once per file), and in an optimised
# build with light optimisation and line tables only. What they test, the libraries, keeps the
# build's own flags.
function(zk_quick_test_build target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # In a batch every source is an included file, so a fixture in an unnamed namespace would be
    # taken for a header's type used by a test's class.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1 -g1>
                                             -Wno-subobject-linkage)
endfunction()

# zk_add_gtest(name SOURCES ... LIBS ... [ENV k=v ...]): one GoogleTest executable run by CTest.
function(zk_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    zk_quick_test_build(${name})
    target_compile_definitions(${name} PRIVATE ZK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                               ZK_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()

# zk_add_fuzzer(name SOURCES ... LIBS ... [CORPUS dir]): a libFuzzer target with clang and ZK_FUZZ;
# otherwise the same entry point linked to a replay driver that CTest runs over the corpus.
function(zk_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(ZK_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
        if(ARG_CORPUS)
            add_test(NAME ${name}_replay COMMAND ${name} ${ARG_CORPUS})
        endif()
    endif()
endfunction()
