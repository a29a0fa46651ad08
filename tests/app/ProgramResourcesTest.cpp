// The resources attached to the built zephly program, as listres shows them,
// and the mini icon the tray view reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <AppFileInfo.h>
#include <Application.h>
#include <Bitmap.h>
#include <GraphicsDefs.h>
#include <PrivateApplicationIdentity.h>

#include "AppIdentity.h"
#include "IconArt.h"
#include "ResourceTestFiles.h"
#include "ShelfView.h"

TEST(ProgramResources, ListresShowsTheSixResources)
{
	std::string listing;
	EXPECT_EQ(ResourceTestFiles::Run(std::string(LISTRES_PATH) + " " + ZEPHLY_PATH, &listing), 0);
	// The whole listing is compared, so an extra resource, a changed size or another order fails
	// too. The icon sizes are one byte per pixel: 16 x 16 is 256 and 32 x 32 is 1024.
	EXPECT_EQ(listing,
		"'APPF'          1        4  BEOS:APP_FLAGS\n"
		"'APPV'          1      680  BEOS:APP_VERSION\n"
		"'ICON'        101     1024  BEOS:L:STD_ICON\n"
		"'MICN'        101      256  BEOS:M:STD_ICON\n"
		"'MIMS'          1       38  BEOS:APP_SIG\n"
		"'MIMS'          2       35  BEOS:TYPE\n");
}

TEST(ProgramResources, TrayIconIsTheProgramsMiniIcon)
{
	BAppFileInfo program;
	ASSERT_EQ(program.SetTo(ZEPHLY_PATH), B_OK);
	BBitmap compiled(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(program.GetIcon(&compiled, B_MINI_ICON), B_OK);
	const uint8* compiledBits = static_cast<const uint8*>(compiled.Bits());
	const std::vector<uint8_t> art = read_icon_art(
		std::string(ZEPHLY_SOURCE_DIR) + "/app/resources/mini_icon.txt");
	// Sixteen one-byte pixels fill a row with no padding, so the 256 bytes can be compared as one
	// run with the art.
	EXPECT_EQ(std::vector<uint8_t>(compiledBits, compiledBits + 256), art);

	// The tray view reads the running executable's icon (this test program
	// carries the same resources).
	BApplication application(kAppSignature);
	// Needs the application above: GetAppIcon() finds the executable through the running program
	// and gives a bitmap of zeros without one.
	ShelfView view;
	std::unique_ptr<BBitmap> icon(view.GetAppIcon());
	const uint8* shown = static_cast<const uint8*>(icon->Bits());
	EXPECT_EQ(std::vector<uint8_t>(shown, shown + 256), art);
}

TEST(ProgramResources, TheIdentityDesktopsShowIsTheProgramsOwn)
{
	BPrivate::ApplicationIdentity identity = BPrivate::application_identity(ZEPHLY_PATH);
	EXPECT_EQ(identity.name, "zephly");
	EXPECT_EQ(identity.displayName, "Zephly Updater");
	// Stops the test here when the count differs, because the loop indexes both icons.
	ASSERT_EQ(identity.icons.size(), 2u);
	const char* arts[] = {"/app/resources/mini_icon.txt", "/app/resources/large_icon.txt"};
	for (size_t which = 0; which < 2; which++) {
		SCOPED_TRACE(arts[which]);
		const BPrivate::ViewImage& icon = identity.icons[which];
		const std::vector<uint8_t> art = read_icon_art(
			std::string(ZEPHLY_SOURCE_DIR) + arts[which]);
		// The mini icon comes first, then the large one, in the same order as `arts`.
		const int32 side = which == 0 ? 16 : 32;
		ASSERT_EQ(icon.width, side);
		ASSERT_EQ(icon.height, side);
		ASSERT_EQ(art.size(), static_cast<size_t>(side * side));
		// Four bytes per pixel: the mini icon has 256 pixels and 1024 bytes, and its pixel 17
		// starts at byte 68.
		ASSERT_EQ(icon.rgba.size(), art.size() * 4);
		for (size_t pixel = 0; pixel < art.size(); pixel++) {
			// B_RGBA32 order; the transparent index stays transparent.
			const rgb_color& colour = system_colors()->color_list[art[pixel]];
			const uint8 expected[4] = {colour.blue, colour.green, colour.red, colour.alpha};
			ASSERT_EQ(std::memcmp(&icon.rgba[pixel * 4], expected, 4), 0) << "pixel " << pixel;
		}
	}

	// A file without resources: its name for both, and no icons.
	BPrivate::ApplicationIdentity plain = BPrivate::application_identity("/bin/sh");
	// The name is the last part of the path, and the displayed name falls back to it.
	EXPECT_EQ(plain.name, "sh");
	EXPECT_EQ(plain.displayName, "sh");
	EXPECT_TRUE(plain.icons.empty());
}
