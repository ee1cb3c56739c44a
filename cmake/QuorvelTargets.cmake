# The system headers nearly every file includes (Qt's widgets and network classes, QCoro, the
# JSON library, the standard library) are compiled once into a precompiled header that every
# target of the program reuses, and once more with GoogleTest for the tests: on two cores this
# takes about a third off a clean build. g++ takes a precompiled header only where the Qt module
# definitions it was made with (QT_GUI_LIB and the like) are defined too, so each is made with
# just the definitions all of its users share, and the other modules' headers by their include
# folders alone; -Winvalid-pch says so when a target cannot use it.
#
# The areas below the widget kit take a precompiled header without any header of Qt's widgets or
# painting, so that a widget type used there fails to compile as it would without one.
set(QUORVEL_PRECOMPILED_BASE_HEADERS
  <algorithm> <array> <chrono> <cmath> <functional> <map> <memory> <optional> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QLoggingCategory> <QNetworkAccessManager>
  <QNetworkReply> <QObject> <QPointer> <QString> <QStringList> <QTextStream> <QTimer> <QUrl>
  <QVariantAnimation> <QCoroTask> <nlohmann/json.hpp>)
set(QUORVEL_PRECOMPILED_HEADERS ${QUORVEL_PRECOMPILED_BASE_HEADERS}
  <QAbstractButton> <QApplication> <QColor> <QHBoxLayout> <QKeyEvent> <QLabel> <QPainter>
  <QVBoxLayout> <QWidget>)
set(QUORVEL_AREAS_WITHOUT_WIDGETS models platform audio services controllers providers actions)

# A target that makes a precompiled header from HEADERS, defining what LINKED defines and seeing
# the headers of INCLUDED.
function(quorvel_precompiled_target target source)
  cmake_parse_arguments(ARG "" "" "LINKED;INCLUDED;HEADERS" ${ARGN})
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PRIVATE ${ARG_LINKED} Threads::Threads)
  foreach(library ${ARG_INCLUDED})
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

function(quorvel_precompiled_headers)
  set(included Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core QCoro6::Network
    nlohmann_json::nlohmann_json)
  quorvel_precompiled_target(quorvel_precompiled ${PROJECT_SOURCE_DIR}/cmake/precompiled/program.cpp
    LINKED Qt6::Core INCLUDED ${included} HEADERS ${QUORVEL_PRECOMPILED_HEADERS})
  quorvel_precompiled_target(quorvel_precompiled_base ${PROJECT_SOURCE_DIR}/cmake/precompiled/base.cpp
    LINKED Qt6::Core INCLUDED Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json
    HEADERS ${QUORVEL_PRECOMPILED_BASE_HEADERS})
  # Every test links the widgets and GoogleTest. QtTest stays out: its header looks at QT_TESTCASE_BUILDDIR,
  # which is each test folder's own.
  quorvel_precompiled_target(quorvel_precompiled_tests ${PROJECT_SOURCE_DIR}/cmake/precompiled/tests.cpp
    LINKED Qt6::Widgets GTest::gtest GTest::gmock INCLUDED ${included}
    HEADERS ${QUORVEL_PRECOMPILED_HEADERS} <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir> <QEventLoop>)
endfunction()

# A target of the program takes the shared precompiled header.
function(quorvel_use_precompiled target)
  target_precompile_headers(${target} REUSE_FROM quorvel_precompiled)
endfunction()

# Every area of src/ is one static library built from the files in its folder, so that adding a
# source file never needs an edit here. Areas link only to the areas below them.
function(quorvel_area name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(quorvel_${name} STATIC ${sources} ${headers})
    if(name IN_LIST QUORVEL_AREAS_WITHOUT_WIDGETS)
      target_precompile_headers(quorvel_${name} REUSE_FROM quorvel_precompiled_base)
    else()
      quorvel_use_precompiled(quorvel_${name})
    endif()
    target_include_directories(quorvel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorvel_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(quorvel_${name} INTERFACE)
    target_include_directories(quorvel_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorvel_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder (its own files, not those of subfolders, which have
# their own); its tests carry the given CTest label and run on Qt's offscreen platform. Tests that
# need the local content service name its fixture. A folder whose tests carry different labels
# makes one executable per label: SOURCES names the files of this one, EXCLUDE the files another
# call takes. Tests that make a path of the shared content service fail on purpose name a lock
# (LOCKS) that every test reading or resetting that path also holds, so that CTest never runs
# them side by side.
function(quorvel_test_folder name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS;FIXTURES;LOCKS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(excluded ${ARG_EXCLUDE})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_precompile_headers(test_${name} REUSE_FROM quorvel_precompiled_tests)
  target_link_libraries(test_${name} PRIVATE quorvel_test_support ${ARG_DEPS})
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(test_${name} PRIVATE
    QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVEL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(props LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(ARG_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  if(ARG_LOCKS)
    list(APPEND props RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
