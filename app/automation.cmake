# The --script runner: the parser (QtCore only), the per-control actions and
# the step runner.
target_sources(zq_ui PRIVATE
  script_parser.cpp script_parser.h
  script_controls.cpp script_controls.h
  script_runner.cpp script_runner.h)
