// The main() of every GoogleTest program: the program's resources installed, as main() has them,
// no desktop buses and a configuration folder of its own.
#include <gtest/gtest.h>

#include "resources/program_resources.h"
#include "support/config_dir_per_test.h"
#include "support/no_desktop_buses.h"

int main(int argc, char** argv) {
  PointDesktopBusesNowhere();
  InstallProgramResources();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ConfigDirPerTest);
  return RUN_ALL_TESTS();
}
