// Skin resources: the saved skin's compiled resource file and the common one,
// registered at ":/", swapped when the message bus announces a skin change.
#pragma once

#include <QString>

#include <string>

// Message type of a skin change.
constexpr int kSkinChangeMessage = 4;

void OnInitSkin();
void setSkin(int index);

// The SVG variant of a skin file: "SVG" before the last four characters;
// empty for a path shorter than that.
QString SvgVariant(const QString& path);

// The two paths of a skin-change message: 32-bit little-endian length, bytes,
// for the old path and then the new one; a field that does not fit stays empty.
struct SkinChange {
    std::string oldPath;
    std::string newPath;
};
SkinChange ParseSkinChange(const char* data, int length);

// The skin-change handler subscribed by setSkin.
void OnSkinChange(int id, const char* data, int length);
