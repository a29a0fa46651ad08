/*
 * Checks how Choose turns facts about the environment into the platform list Qt is started with,
 * or into no value and a reason. The facts are filled in by hand and the connection and plugin
 * checks are lambdas over each row's sets, so no display server or plugin is needed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QtPlatformProbe.h>

using BPrivate::QtPlatformProbe;

namespace {

struct ProbeCase {
	const char* requested;  // QT_QPA_PLATFORM, nullptr: unset
	const char* x11;
	const char* wayland;
	std::set<std::string> answering;  // display servers that accept a connection
	std::set<std::string> installed;  // platform plugins present
	const char* expected;             // nullptr: Qt cannot run
};

}  // namespace

TEST(QtPlatformProbe, KeepsOnlyPlatformsThatCanStart)
{
	const std::set<std::string> both = {"xcb", "wayland"};
	// Entries that cannot start are dropped and the rest keep their order and options:
	// "xcb;offscreen" with nothing answering on :99 leaves "offscreen", while "xcb:nograb;minimal"
	// stays whole. A request of only ";" gives the same result as none.
	const ProbeCase cases[] = {
		{nullptr, ":0", nullptr, {"xcb"}, both, "xcb"},
		{nullptr, ":0", "wayland-0", both, both, "xcb;wayland"},
		{nullptr, ":0", "wayland-0", both, {"xcb"}, "xcb"},
		{nullptr, ":0", "wayland-0", {"wayland"}, both, "wayland"},
		{nullptr, ":99", nullptr, {}, both, nullptr},
		{nullptr, nullptr, nullptr, both, both, nullptr},
		{"offscreen", nullptr, nullptr, {}, {}, "offscreen"},
		{"xcb;offscreen", ":99", nullptr, {}, both, "offscreen"},
		{"xcb:nograb;minimal", ":0", nullptr, {"xcb"}, both, "xcb:nograb;minimal"},
		{"wayland", nullptr, nullptr, {}, both, nullptr},
		{";", ":0", nullptr, {"xcb"}, both, "xcb"},
	};
	for (const ProbeCase& c : cases) {
		QtPlatformProbe::Facts facts;
		// A null entry leaves the field at its default, which is how a row says that the variable
		// is unset.
		if (c.requested != nullptr)
			facts.requested = c.requested;
		if (c.x11 != nullptr)
			facts.x11Display = c.x11;
		if (c.wayland != nullptr)
			facts.waylandDisplay = c.wayland;
		// Any name that starts with "wayland" is looked up as "wayland", so the rows need not list
		// variants such as "wayland-egl".
		auto kind = [](const std::string& plugin) {
			return plugin.rfind("wayland", 0) == 0 ? std::string("wayland") : plugin;
		};
		facts.canConnect = [&](const std::string& plugin) {
			return c.answering.count(kind(plugin)) > 0;
		};
		facts.pluginInstalled = [&](const std::string& plugin) {
			return c.installed.count(kind(plugin)) > 0;
		};

		std::string reason;
		std::optional<std::string> chosen = QtPlatformProbe::Choose(facts, &reason);
		SCOPED_TRACE(std::string("QT_QPA_PLATFORM=") + (c.requested ? c.requested : "(unset)"));
		if (c.expected == nullptr) {
			// The streamed *chosen is evaluated only when the expectation fails, that is, when
			// there is a value.
			EXPECT_FALSE(chosen.has_value()) << *chosen;
			EXPECT_FALSE(reason.empty());
		} else {
			ASSERT_TRUE(chosen.has_value()) << reason;
			EXPECT_EQ(*chosen, c.expected);
		}
	}
}

TEST(QtPlatformProbe, SaysWhichDisplayDidNotAnswer)
{
	QtPlatformProbe::Facts facts;
	facts.x11Display = ":99";
	// With every plugin present, the refused connection is the only obstacle, so the reason has to
	// name that display.
	facts.canConnect = [](const std::string&) { return false; };
	facts.pluginInstalled = [](const std::string&) { return true; };
	std::string reason;
	EXPECT_FALSE(QtPlatformProbe::Choose(facts, &reason).has_value());
	EXPECT_NE(reason.find(":99"), std::string::npos) << reason;
}
