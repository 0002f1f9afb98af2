// The program's resources handed to the dialog model. Called once by main() and by the test
// programs, before the first dialog.
#pragma once

void InstallProgramResources();
