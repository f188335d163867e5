// Skin resources: the saved skin's resource file registered at ":/".
#pragma once

void OnInitSkin();
