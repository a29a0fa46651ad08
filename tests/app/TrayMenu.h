// Opens the tray item's menu as a user does, with a secondary click on the
// item, and waits until the display shows it.
#ifndef TRAY_MENU_H
#define TRAY_MENU_H

#include <gtest/gtest.h>

#include <HeadlessDriver.h>
#include <InterfaceDefs.h>

#include "AppIdentity.h"

inline BPrivate::MenuSnapshot
open_tray_menu(BPrivate::HeadlessDriver& driver)
{
	size_t open = driver.OpenMenus().size();
	EXPECT_EQ(driver.ClickTrayItem(kTrayItemName, B_SECONDARY_MOUSE_BUTTON), B_OK);
	BPrivate::MenuSnapshot menu;
	EXPECT_TRUE(driver.WaitForMenu(&menu, static_cast<int32>(open) + 1));
	return menu;
}

#endif
