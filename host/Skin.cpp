#include "Skin.h"

// Skins come with the skin resources; until then the step changes nothing.
void OnInitSkin() {}
