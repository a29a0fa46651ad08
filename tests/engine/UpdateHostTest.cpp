#include <gtest/gtest.h>

#include <string>

#include "HostValues.h"
#include "UpdateHost.h"

// The port is private; the update's connection shows it, so these rules are
// checked where they matter in ExchangeTest. Here: what the record shows.
TEST(UpdateHost, NewRecordHasDefaults)
{
	UpdateHost host;
	EXPECT_EQ(HostValues::Of(host), (HostValues{"", "", "", "", "", "", false, false}));
	EXPECT_EQ(0u, host.OutlineLevel());
	EXPECT_TRUE(host.IsExpanded());
}

// The dot between hostname and domain stays even when a side is empty, so clearing both leaves "."
// and not an empty text. The steps run on one record: setting "home" gives "home.", and the domain
// then completes it to "home.example.org". Login, password and group must leave the display text
// alone.
TEST(UpdateHost, DisplayTextFollowsHostnameAndDomain)
{
	struct Step {
		const char* field;
		const char* value;
		const char* shown;
	};
	const Step steps[] = {
		{"hostname", "home", "home."},
		{"domain", "example.org", "home.example.org"},
		{"login", "me@example.org", "home.example.org"},
		{"password", "secret", "home.example.org"},
		{"group", "family", "home.example.org"},
		{"hostname", "", ".example.org"},
		{"domain", "", "."},
	};
	UpdateHost host;
	for (const Step& step : steps) {
		std::string field = step.field;
		if (field == "hostname")
			host.setHostname(step.value);
		else if (field == "domain")
			host.setDomain(step.value);
		else if (field == "login")
			host.setLogin(step.value);
		else if (field == "password")
			host.setPassword(step.value);
		else
			host.setGroup(step.value);
		EXPECT_STREQ(step.shown, host.Text()) << "after set " << step.field << " = " << step.value;
	}
	EXPECT_STREQ("me@example.org", host.getLogin());
	EXPECT_STREQ("secret", host.getPassword());
	EXPECT_STREQ("family", host.getGroup());
}

// The pointer is taken before the set and must show the new text afterwards. A caller that keeps
// such a pointer therefore sees later changes, not a snapshot.
TEST(UpdateHost, AccessorsReturnTheRecordsOwnText)
{
	UpdateHost host;
	const char* login = host.getLogin();
	host.setLogin("first");
	EXPECT_EQ(login, host.getLogin());
	EXPECT_STREQ("first", login);
}

TEST(UpdateHost, LongTextsAreCutAt1023Characters)
{
	std::string longText(3000, 'x');
	UpdateHost host;
	host.setLogin(longText.c_str());
	host.setPassword(longText.c_str());
	host.setHostname(longText.c_str());
	host.setDomain(longText.c_str());
	host.setGroup(longText.c_str());
	for (const char* text : {host.getLogin(), host.getPassword(), host.getHostname(),
			 host.getDomain(), host.getGroup()})
		EXPECT_EQ(std::string(1023, 'x'), text);
	// The display text is built without a cut.
	EXPECT_EQ(std::string(1023, 'x') + "." + std::string(1023, 'x'), host.Text());

	// The constructor has to cut as the setters do, and it takes a null group as an empty text.
	UpdateHost built(longText.c_str(), longText.c_str(), "h", longText.c_str(), nullptr, false,
		false, 30, 80, 30);
	EXPECT_EQ(1023u, std::string(built.getLogin()).size());
	EXPECT_STREQ("", built.getGroup());
	EXPECT_EQ("h." + std::string(1023, 'x'), built.Text());
}

TEST(UpdateHost, TenArgumentConstructorStoresFieldsAsGiven)
{
	UpdateHost host("me@example.org", "pw", "home", "example.org", "grp", true, true, 7, 80, 12);
	EXPECT_EQ(HostValues::Of(host),
		(HostValues{"me@example.org", "pw", "home", "example.org", "grp", "home.example.org", true,
			true}));
	// A row at the top level, like every record's.
	EXPECT_EQ(0u, host.OutlineLevel());
	EXPECT_TRUE(host.IsExpanded());
}

TEST(UpdateHost, CopyCarriesEveryField)
{
	UpdateHost original("me@example.org", "pw", "home", "example.org", "grp", true, false, 7, 80,
		12);
	// Selected before copying, so that a selection carried over would show in the copy.
	original.Select();
	UpdateHost copy(original);
	UpdateHost assigned;
	// Gives the target a login of its own, which the assignment has to replace.
	assigned.setLogin("other");
	assigned = original;
	for (const UpdateHost* host : {&copy, &assigned}) {
		EXPECT_EQ(HostValues::Of(*host),
			(HostValues{"me@example.org", "pw", "home", "example.org", "grp", "home.example.org",
				true, false}));
		// Its own text, not the original's.
		EXPECT_NE(original.getLogin(), host->getLogin());
	}
	// The copy belongs to no list, so it carries no selection.
	EXPECT_FALSE(copy.IsSelected());
}
