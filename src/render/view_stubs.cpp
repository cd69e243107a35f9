// Stand-ins for the view set-up until the view code exists: with no view
// list and no projection caches there is nothing to reset or free. The file
// goes when the real definitions arrive.
#include "render/view_stubs.h"

namespace mt::render {

void viewInit() {}
void viewFree() {}

}  // namespace mt::render
