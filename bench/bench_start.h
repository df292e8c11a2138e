// The viewer and a TeraPad double (version 0.73) started for a benchmark,
// each failure said on stderr.
#pragma once
#include <cstdio>
#include <string>

#include "doubles/terapad/double_control.h"
#include "tests/wine/support/test_support.h"

inline bool StartViewerAndDouble(sktest::ViewerProcess* viewer, tpdouble::DoubleProcess* tp,
                                 const std::string& doubleArgs) {
  if (!viewer->Start()) {
    fprintf(stderr, "viewer: %s\n", viewer->error().c_str());
    return false;
  }
  if (!tp->Start(tpdouble::kDouble073, doubleArgs)) {
    fprintf(stderr, "double: %s\n", tp->error().c_str());
    return false;
  }
  return true;
}
