#pragma once

#include <QtGlobal>

// The skin library's one entry point, bound by name by the programs that use it.
// skinFile is in the local 8-bit encoding; a relative name is taken from the current folder.
// reserved must be empty or NULL. Returns 0 when the skin is applied, a zavskin::Status otherwise.
extern "C" Q_DECL_EXPORT int Skin_AttachEx(const char *skinFile, const char *reserved);
