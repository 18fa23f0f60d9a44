# find_package(evaluate CONFIG) gives the target evaluate::evaluator.
include("${CMAKE_CURRENT_LIST_DIR}/evaluateTargets.cmake")
