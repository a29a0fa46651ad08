/*
 * Checks how the program picks between a Qt and a headless display, from the bare decision to the
 * final fallback. Settings are passed in as a DisplayEnvironment value, so the tests need not
 * change the process's real variables. The decision and the list of module paths are tried on
 * their own, then fake modules, whose paths come in as macros, exercise loading. The last test
 * runs the whole path through create_chosen_display and reads what it prints on stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <PrivateDisplayChoice.h>
#include <PrivateDisplayModule.h>

using BPrivate::DisplayBackend;
using BPrivate::DisplayEnvironment;

namespace {

struct ChoiceCase {
	const char* zephlyDisplay;  // nullptr: unset
	const char* x11;
	const char* wayland;
	bool qtBuilt;
	DisplayBackend expected;
	// True when the variable named a known backend, even one that could not be given: "qt" without
	// Qt built ends headless and still counts as forced.
	bool forced;
	bool noted;
};

// Null becomes an unset variable while "" stays set but empty, so the table can cover both;
// building a std::string from null would be undefined.
std::optional<std::string>
maybe(const char* value)
{
	return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

TEST(DisplayChoice, FollowsTheEnvironmentAndTheBuild)
{
	const DisplayBackend qt = DisplayBackend::kQt;
	const DisplayBackend headless = DisplayBackend::kHeadless;
	// An unknown name such as "gtk" adds a note and then follows the ordinary rule: Qt with
	// DISPLAY ":0", headless with no desktop. Empty values count as unset.
	const ChoiceCase cases[] = {
		{nullptr, nullptr, nullptr, true, headless, false, false},
		{nullptr, ":0", nullptr, true, qt, false, false},
		{nullptr, nullptr, "wayland-0", true, qt, false, false},
		{nullptr, "", "", true, headless, false, false},
		{nullptr, ":0", nullptr, false, headless, false, false},
		{"headless", ":0", "wayland-0", true, headless, true, false},
		{"qt", nullptr, nullptr, true, qt, true, false},
		{"qt", ":0", nullptr, false, headless, true, true},
		{"", ":0", nullptr, true, qt, false, false},
		{"gtk", ":0", nullptr, true, qt, false, true},
		{"gtk", nullptr, nullptr, true, headless, false, true},
	};
	for (const ChoiceCase& c : cases) {
		DisplayEnvironment environment;
		environment.zephlyDisplay = maybe(c.zephlyDisplay);
		environment.x11Display = maybe(c.x11);
		environment.waylandDisplay = maybe(c.wayland);
		BPrivate::DisplayDecision decision = BPrivate::decide_display_backend(environment,
			c.qtBuilt);
		SCOPED_TRACE(std::string("ZEPHLY_DISPLAY=")
			+ (c.zephlyDisplay ? c.zephlyDisplay : "(unset)")
			+ " DISPLAY=" + (c.x11 ? c.x11 : "(unset)") + " WAYLAND_DISPLAY="
			+ (c.wayland ? c.wayland : "(unset)") + (c.qtBuilt ? " qt built" : " no qt"));
		EXPECT_EQ(decision.backend, c.expected);
		EXPECT_EQ(decision.forced, c.forced);
		EXPECT_EQ(!decision.note.empty(), c.noted) << decision.note;
	}
}

TEST(DisplayChoice, LooksNextToTheExecutableUnlessOverridden)
{
	DisplayEnvironment environment;
	std::vector<std::string> candidates = BPrivate::display_module_candidates(environment,
		"/tmp/build/application/zephly");
	// Fatal, because the prefix loop below would pass on an empty list without checking anything.
	ASSERT_FALSE(candidates.empty());
	EXPECT_NE(std::find(candidates.begin(), candidates.end(),
				  "/tmp/build/lib/zephly/zephly_display_qt.so"),
		candidates.end());
	for (const std::string& candidate : candidates)
		EXPECT_EQ(candidate.rfind("/tmp/", 0), 0u) << candidate;

	EXPECT_TRUE(BPrivate::display_module_candidates(environment, "").empty());

	// The override replaces the whole list instead of joining it, though the executable path is
	// valid.
	environment.moduleOverride = "/somewhere/else.so";
	EXPECT_EQ(BPrivate::display_module_candidates(environment, "/tmp/build/application/zephly"),
		std::vector<std::string>{"/somewhere/else.so"});
}

TEST(DisplayModuleLoading, RefusesBrokenModulesWithAReason)
{
	struct {
		const char* path;
		const char* reasonPart;
	} cases[] = {
		{"/nonexistent/zephly_display_qt.so", "/nonexistent/zephly_display_qt.so"},
		{FAKE_NO_ENTRY, "entry point"},
		{FAKE_OLD_ABI, "another version"},
	};
	for (const auto& c : cases) {
		std::string reason;
		EXPECT_EQ(BPrivate::DisplayModule::Load(c.path, &reason), nullptr) << c.path;
		EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
	}

	std::string reason;
	// The first two fail to load, so the third is taken. It loads and has a name, and refuses only
	// when asked for a server: a loaded module does not yet mean a working display.
	auto module = BPrivate::DisplayModule::LoadFirst(
		{"/nonexistent/first.so", FAKE_OLD_ABI, FAKE_REFUSING}, &reason);
	ASSERT_NE(module, nullptr) << reason;
	EXPECT_EQ(module->Path(), FAKE_REFUSING);
	EXPECT_STREQ(module->Name(), "fake");
	EXPECT_EQ(module->CreateServer(&reason), nullptr);
	EXPECT_EQ(reason, "fake display: no screen here");
}

TEST(DisplayModuleLoading, FallsBackToHeadlessWithOneLine)
{
	// A build without Qt does not look for a module: its one line says so.
	const bool qtBuilt = ZEPHLY_QT_DISPLAY_BUILT != 0;
	const char* const noQt = "this build has no Qt display";
	struct {
		const char* zephlyDisplay;
		const char* module;
		const char* linePart;  // nullptr: nothing on stderr
	} cases[] = {
		{"headless", FAKE_REFUSING, nullptr},
		{"qt", "/nonexistent/zephly_display_qt.so", qtBuilt ? "not available" : noQt},
		{"qt", FAKE_OLD_ABI, qtBuilt ? "not available" : noQt},
		{"qt", FAKE_REFUSING, qtBuilt ? "no screen here" : noQt},
	};
	for (const auto& c : cases) {
		DisplayEnvironment environment;
		environment.zephlyDisplay = c.zephlyDisplay;
		environment.moduleOverride = c.module;
		std::unique_ptr<BPrivate::DisplayModule> module;
		testing::internal::CaptureStderr();
		BPrivate::DisplayServer* server = BPrivate::create_chosen_display(environment, &module);
		std::string said = testing::internal::GetCapturedStderr();
		SCOPED_TRACE(c.module);
		EXPECT_EQ(server, nullptr);
		if (c.linePart == nullptr) {
			EXPECT_EQ(said, "");
		} else {
			EXPECT_NE(said.find(c.linePart), std::string::npos) << said;
			EXPECT_NE(said.find("using the headless display"), std::string::npos) << said;
			// The reason and the fallback must share one line, hence exactly one newline.
			EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
		}
	}
}
