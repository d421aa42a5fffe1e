/*
 * Exports Skin_AttachEx with C linkage, passing both arguments unchanged to zavskin::attach.
 */
#include "zavskin/skinattach.h"

#include "zavskin/zavskin.h"

extern "C" Q_DECL_EXPORT int Skin_AttachEx(const char *skinFile, const char *reserved)
{
    return zavskin::attach(skinFile, reserved);
}
