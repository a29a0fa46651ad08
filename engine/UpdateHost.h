// One host account at the dynamic-DNS service, and at the same time the row
// of the settings window's host list that shows it as "hostname.domain".
#ifndef UPDATE_HOST_H
#define UPDATE_HOST_H

#include <string>

#include <StringItem.h>
#include <SupportDefs.h>

#include "UpdateResult.h"

class OwnAddress;
class ServiceAddress;

class UpdateHost : public BStringItem {
public:
	// Room of each text field, the terminating NUL included.
	static constexpr size_t kTextSize = 1024;

	UpdateHost();
	UpdateHost(const char* login, const char* password, const char* hostname, const char* domain,
		const char* group, bool proxy, bool nat, int interval, int port, int timeout);
	// A copy belongs to no list: the update thread runs on one.
	UpdateHost(const UpdateHost& other);
	UpdateHost& operator=(const UpdateHost& other);
	~UpdateHost() override;

	const char* getLogin() const;
	const char* getPassword() const;
	const char* getHostname() const;
	const char* getDomain() const;
	const char* getGroup() const;
	bool getProxy() const;
	bool getNat() const;

	// Texts longer than kTextSize - 1 characters are cut there.
	void setLogin(const char* login);
	void setPassword(const char* password);
	void setHostname(const char* hostname);
	void setDomain(const char* domain);
	void setGroup(const char* group);
	// Also moves port: 8254 with the proxy, 80 without.
	void setProxy(bool proxy);
	void setNat(bool nat);
	void setTimeout(int timeout);
	void setInterval(int interval);

	void SetDisplayName();

	// The host as the status, the notices and the log name it: "group
	// NAME" when it has a group, since the group is what is updated (its
	// host name and domain are not sent), else its row's text.
	std::string Name() const;

	// Reports this host's address to the service; 0 on success, else -1.
	// A host the service does not hold afterwards also gets one line on
	// standard error with the reason. result, when given, gets the outcome.
	// service, when given, is the pass's address of the service (kept from
	// one host to the next); without it the service's name is looked up.
	// own, when given, is the pass's own address of this machine, likewise.
	int updateSettings(UpdateResult* result = nullptr, ServiceAddress* service = nullptr,
		OwnAddress* own = nullptr);

private:
	bool FindAddress(char* address, size_t size, UpdateResult& result, ServiceAddress& service,
		OwnAddress& own) const;
	int Update(UpdateResult& result, ServiceAddress& service, OwnAddress& own);

	char login[kTextSize];
	char password[kTextSize];
	char hostname[kTextSize];
	char domain[kTextSize];
	char group[kTextSize];
	bool proxy;
	bool nat;
	int32 interval;
	int32 port;
	int32 timeout;
};

#endif
