/*
 * Gathers the program's resource tables into one InstallResources call, where each table is
 * matched by its position in the braces.
 */
#include "resources/program_resources.h"

#include "resources/dialog_templates.h"
#include "resources/embedded_resources.h"
#include "resources/menus.h"
#include "resources/picture_drawings.h"
#include "resources/spoken_names.h"

void InstallProgramResources() {
  InstallResources({DialogTemplates(), MenuResources(), EmbeddedPictures(), ControlNames(),
                    PictureNames(), PictureDrawings()});
}
