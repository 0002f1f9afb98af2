#include "resources/program_resources.h"

#include "resources/dialog_templates.h"
#include "resources/embedded_resources.h"
#include "resources/menus.h"

void InstallProgramResources() {
  InstallResources({DialogTemplates(), MenuResources(), EmbeddedPictures()});
}
