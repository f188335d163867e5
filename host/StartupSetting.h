// Reading one start-up setting through the framework's settings interface.
#pragma once

#include <cstddef>
#include <string>

// Buffer sizes the host reads settings with: plain values, and the plugin path.
constexpr size_t kSettingSize = 32;
constexpr size_t kPathSettingSize = 1024;

// The setting `key` as read into a zeroed buffer of `size` bytes; empty when
// it has no value.
std::string ReadSetting(const char* key, size_t size = kSettingSize);
