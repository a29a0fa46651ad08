// A display module that loads but never starts: its create refuses with a
// reason, as the Qt module does when no display answers.
#include <cstdio>

#include <PrivateDisplayModuleAbi.h>

namespace {

status_t
refuse(BPrivate::DisplayServer** server, char* reason, size_t reasonSize)
{
	*server = nullptr;
	std::snprintf(reason, reasonSize, "fake display: no screen here");
	return B_ERROR;
}

const display_module_info kInfo = {FAKE_ABI, "fake", refuse};

}  // namespace

#ifndef FAKE_NO_ENTRY
extern "C" __attribute__((visibility("default"))) const display_module_info*
zephly_display_module()
{
	return &kInfo;
}
#else
extern "C" __attribute__((visibility("default"))) const display_module_info*
some_other_symbol()
{
	return &kInfo;
}
#endif
