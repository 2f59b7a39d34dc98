# Precompiled headers. A window file spends about a third of its compile
# time reading the Qt Widgets headers; so each tree reads them once:
#  - zq_qt_pch: the Qt headers the windows include, reused by every window
#    library, the executable, the script runner and the developer programs;
#  - zq_qt_test_pch: the same with QtTest, reused by every window test.
# The core tests go without: gcc 12 then reports -Warray-bounds inside the
# standard library's string code that it stays quiet about when the same
# headers are read as text (text_engine_test.cpp at -O2).
# gcc only (the trees `make test` builds with Qt and the tests are gcc's);
# -DZQ_PCH=OFF builds without them, which also shows a missing #include.
#
# ccache works with them (its sloppiness is set where the launcher is, in
# the top CMakeLists.txt): it caches the making of each .gch too, so a clean
# rebuild gets the same .gch back and every file that uses it hits.
option(ZQ_PCH "Precompile the Qt headers (gcc only)" ON)
if(ZQ_PCH AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ZQ_PCH OFF)
endif()

set(ZQ_QT_PCH_HEADERS
    <QApplication> <QCheckBox> <QColorDialog> <QComboBox> <QDir> <QEvent> <QFile> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>
    <QPlainTextEdit> <QPushButton> <QRadioButton> <QScrollArea> <QShowEvent> <QSpinBox> <QString>
    <QTabWidget> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>
    <algorithm> <array> <cstdint> <functional> <memory> <optional> <string> <vector>)

# An object library whose only job is to own a precompiled header for
# others to reuse (the header must be made with their flags: the same
# global options and the same Qt usage requirements).
# zq_pch_owner(NAME LIBS lib... [HEADERS extra...])
function(zq_pch_owner name)
  if(NOT ZQ_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;HEADERS")
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owns the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  target_precompile_headers(${name} PRIVATE ${ZQ_QT_PCH_HEADERS} ${arg_HEADERS})
endfunction()

# TARGET reads the Qt headers from OWNER's precompiled header.
function(zq_reuse_pch target owner)
  if(ZQ_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
