// How the host record carries each host key of kHostKeyTable: its getter
// and setter, in the table's order. The settings layer does not know the
// record, so the two meet here, below the host editor and the host list
// that use them; the compiler holds this list to the table, key by key.
#ifndef HOST_RECORD_FIELD_H
#define HOST_RECORD_FIELD_H

#include <iterator>
#include <string_view>

#include <HostKey.h>
#include <StoredHost.h>
#include <UpdateHost.h>

struct HostRecordField {
	const char* key;
	// A text key's pair, or a switch's.
	const char* (UpdateHost::*getText)() const = nullptr;
	void (UpdateHost::*setText)(const char*) = nullptr;
	bool (UpdateHost::*getSwitch)() const = nullptr;
	void (UpdateHost::*setSwitch)(bool) = nullptr;
};

inline constexpr HostRecordField kHostRecordFields[] = {
	{.key = kLoginKey, .getText = &UpdateHost::getLogin, .setText = &UpdateHost::setLogin},
	{.key = kPasswordKey, .getText = &UpdateHost::getPassword, .setText = &UpdateHost::setPassword},
	{.key = kHostnameKey, .getText = &UpdateHost::getHostname, .setText = &UpdateHost::setHostname},
	{.key = kDomainKey, .getText = &UpdateHost::getDomain, .setText = &UpdateHost::setDomain},
	{.key = kGroupKey, .getText = &UpdateHost::getGroup, .setText = &UpdateHost::setGroup},
	{.key = kProxyKey, .getSwitch = &UpdateHost::getProxy, .setSwitch = &UpdateHost::setProxy},
	{.key = kNatKey, .getSwitch = &UpdateHost::getNat, .setSwitch = &UpdateHost::setNat},
};

constexpr bool
RecordFieldsFollowTheHostKeys()
{
	if (std::size(kHostRecordFields) != std::size(kHostKeyTable))
		return false;
	for (size_t index = 0; index < std::size(kHostKeyTable); index++) {
		const HostKey& key = kHostKeyTable[index];
		const HostRecordField& field = kHostRecordFields[index];
		const bool text = field.getText != nullptr && field.setText != nullptr;
		const bool toggle = field.getSwitch != nullptr && field.setSwitch != nullptr;
		if (std::string_view(field.key) != key.name || text != key.IsText() || toggle == text)
			return false;
	}
	return true;
}
static_assert(RecordFieldsFollowTheHostKeys(),
	"one record field for each host key, of its kind and in the order of kHostKeyTable");

// A host from the file into a record, through its setters in the table's
// order (so that the display text is whole once the domain is set), and
// back.
inline void
FillRecord(const StoredHost& stored, UpdateHost& record)
{
	for (size_t index = 0; index < std::size(kHostKeyTable); index++) {
		const HostKey& key = kHostKeyTable[index];
		const HostRecordField& field = kHostRecordFields[index];
		if (key.IsText())
			(record.*field.setText)((stored.*key.storedText).c_str());
		else
			(record.*field.setSwitch)(stored.*key.storedSwitch);
	}
}

inline StoredHost
StoredHostOf(const UpdateHost& record)
{
	StoredHost stored;
	for (size_t index = 0; index < std::size(kHostKeyTable); index++) {
		const HostKey& key = kHostKeyTable[index];
		const HostRecordField& field = kHostRecordFields[index];
		if (key.IsText())
			stored.*key.storedText = (record.*field.getText)();
		else
			stored.*key.storedSwitch = (record.*field.getSwitch)();
	}
	return stored;
}

#endif
