// The host keys and the record's fields: every key's value goes from the
// file into the host record's own field and back into the file under its
// own name, as the host list loads and saves it.
#include "HostRecordField.h"

#include <gtest/gtest.h>

#include <string>

#include "HostValues.h"
#include "SettingsLayout.h"

namespace {

// A host in which each text differs from every other and only `marked`, when
// it is a switch, is on: a value that lands in another key's place shows.
StoredHost
MarkedHost(const HostKey& marked)
{
	StoredHost host{"login@mail.example", "password-value", "hostname-value", "domain.example",
		"group-value", false, false};
	if (!marked.IsText())
		host.*marked.storedSwitch = true;
	else
		host.*marked.storedText = std::string("marked-") + marked.name;
	return host;
}

// What the record shows for a stored host, named field by field here rather
// than through the table.
HostValues
RecordOf(const StoredHost& host)
{
	return {host.login, host.password, host.hostname, host.domain, host.group,
		host.hostname + "." + host.domain, host.proxy, host.nat};
}

std::string
Flattened(const BMessage& message)
{
	std::string bytes(static_cast<size_t>(message.FlattenedSize()), '\0');
	EXPECT_EQ(message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
	return bytes;
}

}  // namespace


TEST(HostRecordFieldTest, EachKeyGoesFromTheFileIntoItsOwnFieldOfTheRecordAndBack)
{
	for (const HostKey& key : kHostKeyTable) {
		SCOPED_TRACE(key.name);
		const StoredHost host = MarkedHost(key);
		BMessage file(kSettingsWhat);
		ASSERT_EQ(SettingsLayout::AppendHost(file, host), B_OK);
		type_code type = 0;
		int32 count = 0;
		ASSERT_EQ(file.GetInfo(key.name, &type, &count), B_OK);
		EXPECT_EQ(count, 1);
		if (key.IsText())
			EXPECT_EQ(std::string(file.FindString(key.name)), host.*key.storedText);
		else
			EXPECT_TRUE(file.FindBool(key.name));

		UpdateHost record;
		FillRecord(SettingsLayout::ReadHost(file, 0), record);
		EXPECT_EQ(HostValues::Of(record), RecordOf(host));

		const StoredHost saved = StoredHostOf(record);
		EXPECT_EQ(saved, host);
		BMessage again(kSettingsWhat);
		ASSERT_EQ(SettingsLayout::AppendHost(again, saved), B_OK);
		EXPECT_EQ(Flattened(again), Flattened(file));
	}
}
