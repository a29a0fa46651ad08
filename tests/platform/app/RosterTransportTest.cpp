// The per-user roster's transport: where sockets live, how they are named,
// who may talk to them, and how the server copes with bad or slow clients.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <Message.h>

#include "MountNamespace.h"
#include "PrivateRosterAddress.h"
#include "PrivateReplyTarget.h"
#include "PrivateRosterClient.h"
#include "PrivateRosterServer.h"
#include "PrivateRosterSocket.h"
#include "PrivateRosterWire.h"
#include "RosterFixture.h"
#include "ScopedEnv.h"
#include "TestSkip.h"

using namespace BPrivate;

namespace {

const char* kSignature = "application/x-vnd.Test-RosterTransport";

// Collects what the server delivers, from the server's thread.
class DeliveryLog {
public:
	RosterServer::Delivery Function()
	{
		return [this](const char* data, size_t size, const std::shared_ptr<reply_waiter>& waiter) {
			std::lock_guard<std::mutex> guard(fLock);
			fPayloads.emplace_back(data, size);
			if (waiter) {
				// As the application's queue holds it: the message carries
				// the waiter until it is answered or dropped.
				auto message = std::make_unique<BMessage>();
				if (message->Unflatten(data, ssize_t(size)) == B_OK) {
					ReplyTargets::Await(*message, waiter);
					if (fAnswerAtOnce) {
						BMessage answer('ANSW');
						answer.AddString("to", "at once");
						message->SendReply(&answer);
					}
				}
				fAsked.push_back(std::move(message));
			}
			fChanged.notify_all();
			return fReply.load();
		};
	}

	// The message of the index-th request that asked for a reply, once it
	// came (null when 20 s passed first).
	BMessage* Asked(size_t index)
	{
		std::unique_lock<std::mutex> guard(fLock);
		if (!fChanged.wait_for(guard, std::chrono::seconds(20),
				[&] { return fAsked.size() > index; }))
			return nullptr;
		return fAsked[index].get();
	}

	// Drops the index-th asked message unanswered, as a handler that does
	// not reply does.
	void Drop(size_t index)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fAsked[index].reset();
	}

	std::atomic<bool> fAnswerAtOnce{false};

	bool WaitForCount(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, std::chrono::seconds(20),
			[&] { return fPayloads.size() >= count; });
	}

	// Returns a copy taken under the lock, so a test can inspect it while the server's thread goes
	// on adding.
	std::vector<std::string> Payloads()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fPayloads;
	}

	// Atomic because the test changes it while the server's thread may be reading it. It is looked
	// up at each delivery, so a change applies from the next request on.
	std::atomic<status_t> fReply{B_OK};

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<std::string> fPayloads;
	std::vector<std::unique_ptr<BMessage>> fAsked;
};


// Builds the magic, the length and then the payload. The length is passed separately so that a
// test can lie about it: 100 with "only a part" promises 100 bytes and carries 11.
std::string
frame(uint32 magic, uint32 length, const std::string& payload)
{
	uint8 header[kRosterHeaderSize];
	roster_put_uint32(header, magic);
	roster_put_uint32(header + 4, length);
	return std::string(reinterpret_cast<char*>(header), sizeof(header)) + payload;
}


mode_t
mode_of(const std::string& path)
{
	struct stat info;
	// lstat does not follow symbolic links, so a link shows up as a link and not as its target.
	// The result includes the file type, which callers mask off with 07777 to compare permissions.
	EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
	return info.st_mode;
}


class RosterTransportTest : public RosterFixture {
protected:
	// Register claims the name and its socket, Start begins to hand requests to the log. The order
	// matters, as there is nothing to serve before the name is taken.
	void StartServer()
	{
		ASSERT_EQ(fServer.Register(kSignature), B_OK);
		ASSERT_EQ(fServer.Start(fLog.Function()), B_OK);
	}

	RosterServer fServer;
	DeliveryLog fLog;
};

}  // namespace


TEST(RosterAddressTest, SocketNamesAreSanitisedAndBounded)
{
	// Letters become lower case, and bytes outside a-z, 0-9, dot, underscore and hyphen each
	// become an underscore. The slash is one of them, so a signature cannot lead out of the
	// directory. The accented letter at the end is two bytes in UTF-8 and so gives two
	// underscores.
	const struct {
		const char* signature;
		const char* name;
	} cases[] = {
		{"application/x-vnd.Orsek-ZephlyUpdater", "application_x-vnd.orsek-zephlyupdater"},
		{"APPLICATION/X-VND.A", "application_x-vnd.a"},
		{"../../etc/passwd", ".._.._etc_passwd"},
		{"a b;c$(d)\n\xc3\xa9", "a_b_c__d____"},
		{"", ""},
	};
	for (const auto& test : cases)
		EXPECT_EQ(RosterAddress::SocketName(test.signature), test.name) << test.signature;
	EXPECT_EQ(RosterAddress::SocketName(nullptr), "");

	// Two signatures of 201 characters that differ in the last one only. Simply cutting them would
	// give both the same name and let one application take the other's socket, so the shortened
	// names must differ while keeping to the maximum length.
	const std::string stem(200, 'x');
	const std::string first = RosterAddress::SocketName((stem + "1").c_str());
	const std::string second = RosterAddress::SocketName((stem + "2").c_str());
	EXPECT_EQ(first.size(), RosterAddress::kMaxNameLength);
	EXPECT_EQ(second.size(), RosterAddress::kMaxNameLength);
	EXPECT_NE(first, second);
	EXPECT_EQ(first.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-"),
		std::string::npos);
}


TEST_F(RosterTransportTest, SocketIsTheUsersAloneAndGoesAwayWithTheServer)
{
	StartServer();
	EXPECT_EQ(fServer.Path(), RosterDirectory() + "/application_x-vnd.test-rostertransport.sock");
	// The mask 07777 covers the set-id and sticky bits too, so none of those may be set either.
	EXPECT_EQ(mode_of(RosterDirectory()) & 07777, 0700u);
	const mode_t socketMode = mode_of(fServer.Path());
	EXPECT_TRUE(S_ISSOCK(socketMode));
	EXPECT_EQ(socketMode & 07777, 0600u);

	fServer.Unregister();
	EXPECT_FALSE(std::filesystem::exists(fServer.Path()));
	// Once the socket is gone a sender gets the same answer as for an application that never ran.
	EXPECT_EQ(RosterClient::Send(kSignature, "x", 1, 5000000), B_BAD_PORT_ID);
}


TEST_F(RosterTransportTest, FallbackDirectoryIsInTheHomeOwnedPrivateAndReal)
{
	const std::string base = fHome + "/.cache/zephly";
	std::string fallback;
	// A runtime directory that others may write to is not trusted, nor
	// one that is missing; the shared temporary directory is never used.
	for (const char* runtime : {"writable", "unset"}) {
		SCOPED_TRACE(runtime);
		std::filesystem::permissions(fRuntime, std::filesystem::perms::all);
		// In the "writable" round the variable still names the runtime directory, which is open to
		// all at this moment; in the other round it is removed.
		ScopedEnv unset("XDG_RUNTIME_DIR",
			std::string(runtime) == "unset" ? nullptr : fRuntime.c_str());
		std::string directory;
		ASSERT_EQ(RosterAddress::Directory(&directory), B_OK);
		// One roster per machine of a shared home, named after the host.
		EXPECT_EQ(std::filesystem::path(directory).parent_path(), base);
		EXPECT_EQ(std::filesystem::path(directory).filename().string().rfind("roster-", 0), 0u);
		// Kept for the second half, which needs the full path including the part named after the
		// host.
		fallback = directory;
		EXPECT_EQ(mode_of(base) & 07777, 0700u);
		EXPECT_EQ(mode_of(fallback) & 07777, 0700u);
		std::filesystem::permissions(fRuntime, std::filesystem::perms::owner_all);
	}
	// Opened once more so that the runtime directory stays rejected and all that follows runs
	// against the fallback.
	std::filesystem::permissions(fRuntime, std::filesystem::perms::all);

	// Each of our two levels must be a real directory of ours, 0700.
	const std::string elsewhere = fRoot + "/elsewhere";
	// The link's target is ours and has mode 0700, so the link itself is the only thing left to
	// object to.
	std::filesystem::create_directory(elsewhere);
	std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
	const auto groupReadable = std::filesystem::perms::owner_all
		| std::filesystem::perms::group_read | std::filesystem::perms::group_exec;
	// Damages first the outer and then the inner directory. The tree is removed at the start of
	// each round; for the inner level Directory() builds it again, so that its parent is in order
	// and only the level under test is wrong.
	for (const std::string& level : {base, fallback}) {
		SCOPED_TRACE(level);
		std::string directory;
		std::filesystem::remove_all(base);
		if (level == fallback) {
			ASSERT_EQ(RosterAddress::Directory(&directory), B_OK);
		}
		std::filesystem::remove(level);
		std::filesystem::create_directory_symlink(elsewhere, level);
		EXPECT_EQ(RosterAddress::Directory(&directory), B_NOT_A_DIRECTORY);
		RosterServer server;
		EXPECT_NE(server.Register(kSignature), B_OK);
		// A server that followed the link would have left its socket in here.
		EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

		// Removes the link, not the directory it points to. The real directory made next has mode
		// 0750, which is refused merely because the group may read it.
		std::filesystem::remove(level);
		std::filesystem::create_directory(level);
		std::filesystem::permissions(level, groupReadable);
		EXPECT_EQ(RosterAddress::Directory(&directory), B_PERMISSION_DENIED);

		if (::geteuid() == 0) {
			// The mode is put right first, so that the foreign owner is the only reason left for
			// the refusal. Giving a directory away needs root.
			std::filesystem::permissions(level, std::filesystem::perms::owner_all);
			ASSERT_EQ(::chown(level.c_str(), 65534, 65534), 0);
			EXPECT_EQ(RosterAddress::Directory(&directory), B_PERMISSION_DENIED);
		}
	}
}


TEST_F(RosterTransportTest, AHomeOfAnotherUserIsLeftAlone)
{
	// $HOME kept from another user (as `su` keeps it): the fallback goes to
	// the home that the password database gives this user.
	ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
	const std::string ownHome = fRoot + "/own-home";
	std::filesystem::create_directory(ownHome);
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		const std::string passwd = fRoot + "/passwd";
		std::ofstream(passwd) << "tester:x:" << ::geteuid() << ":" << ::getegid() << "::" << ownHome
							  << ":/bin/sh\n";
		if (::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
			return "skip: /etc/passwd cannot be replaced here";
		// Root gives the home away; in a user namespace a directory of an
		// unmapped owner stands in for it.
		std::string otherHome = fHome;
		if (::chown(otherHome.c_str(), 65534, 65534) != 0)
			otherHome = "/usr";
		::setenv("HOME", otherHome.c_str(), 1);
		std::string directory;
		if (RosterAddress::Directory(&directory) != B_OK)
			return "no roster directory";
		if (directory.rfind(ownHome + "/.cache/zephly/roster-", 0) != 0)
			return "the roster went to " + directory;
		if (std::filesystem::exists(fHome + "/.cache"))
			return "the other user's home got a directory";
		return "";
	});
	if (!outcome.ran)
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}


TEST_F(RosterTransportTest, APathTooLongForASocketIsRefusedCleanly)
{
	std::string deep = fRuntime;
	// On Linux a socket address holds 108 bytes of path, so a directory of 120 characters or more
	// is too long even before the file name is added.
	while (deep.size() < 120)
		deep += "/deeper";
	std::filesystem::create_directories(deep);
	// Mode 0700 makes the directory acceptable, so the refusal can only come from the length.
	std::filesystem::permissions(deep, std::filesystem::perms::owner_all);
	::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);

	EXPECT_EQ(fServer.Register(kSignature), B_NAME_TOO_LONG);
	EXPECT_FALSE(fServer.IsRegistered());
	EXPECT_EQ(RosterClient::Send(kSignature, "x", 1, 5000000), B_BAD_PORT_ID);
}


TEST_F(RosterTransportTest, DeliversPayloadAndReportsTheDeliveryStatus)
{
	StartServer();
	EXPECT_TRUE(RosterClient::IsRunning(kSignature));
	team_id team = -1;
	// Upper case leads to the same socket name and thus to the same server. The server runs in
	// this process, hence the comparison with getpid().
	EXPECT_TRUE(RosterClient::IsRunning("APPLICATION/X-VND.TEST-ROSTERTRANSPORT", &team));
	EXPECT_EQ(team, ::getpid());

	EXPECT_EQ(RosterClient::Send(kSignature, "first", 5, 5000000), B_OK);
	// The sender must see whatever status the application returned, not just whether the bytes
	// arrived.
	fLog.fReply = B_WOULD_BLOCK;
	EXPECT_EQ(RosterClient::Send(kSignature, "second", 6, B_INFINITE_TIMEOUT), B_WOULD_BLOCK);
	EXPECT_EQ(fLog.Payloads(), (std::vector<std::string>{"first", "second"}));

	// The limit is inclusive. B_WOULD_BLOCK is the right answer here, since fReply still has that
	// value and it proves the payload was delivered. One byte more is refused with B_BAD_VALUE.
	const std::string largest(kRosterMaxPayload, 'z');
	EXPECT_EQ(RosterClient::Send(kSignature, largest.data(), largest.size(), 5000000),
		B_WOULD_BLOCK);
	EXPECT_EQ(RosterClient::Send(kSignature, largest.data(), largest.size() + 1, 5000000),
		B_BAD_VALUE);
	EXPECT_EQ(RosterClient::Send(kSignature, "", 0, 5000000), B_BAD_VALUE);
	// "first", "second" and the largest payload; the oversized and the empty one never reached the
	// server.
	EXPECT_EQ(fLog.Payloads().size(), 3u);
}


TEST_F(RosterTransportTest, AnAskingClientGetsTheApplicationsReplyOnItsConnection)
{
	StartServer();
	BMessage question('QUES');
	question.AddString("about", "the hosts");

	// Answered while the request is delivered, before the server looks.
	fLog.fAnswerAtOnce = true;
	BMessage answer;
	ASSERT_EQ(RosterClient::Ask(kSignature, question, &answer, 5000000, 5000000), B_OK);
	EXPECT_EQ(answer.what, uint32('ANSW'));
	EXPECT_STREQ(answer.FindString("to"), "at once");
	fLog.fAnswerAtOnce = false;

	// Answered later, from another thread, larger than a socket's buffer
	// takes at once; the server serves others meanwhile.
	auto later = std::async(std::launch::async, [&] {
		BMessage reply;
		const status_t status = RosterClient::Ask(kSignature, question, &reply, 5000000, 20000000);
		std::string to;
		reply.FindString("to", &to);
		return std::make_pair(status, to);
	});
	BMessage* asked = fLog.Asked(1);
	ASSERT_NE(asked, nullptr);
	EXPECT_EQ(asked->what, uint32('QUES'));
	EXPECT_STREQ(asked->FindString("about"), "the hosts");
	EXPECT_EQ(RosterClient::Send(kSignature, "meanwhile", 9, 5000000), B_OK);
	const std::string large(1024 * 1024, 'l');
	BMessage big('ANSW');
	big.AddString("to", large.c_str());
	EXPECT_EQ(asked->SendReply(&big), B_OK);
	const auto [status, text] = later.get();
	EXPECT_EQ(status, B_OK);
	EXPECT_EQ(text, large);

	// Dropped without a reply, as a handler that does not answer does.
	auto dropped = std::async(std::launch::async, [&] {
		BMessage reply;
		const status_t status = RosterClient::Ask(kSignature, question, &reply, 5000000, 20000000);
		return std::make_pair(status, reply.what);
	});
	ASSERT_NE(fLog.Asked(2), nullptr);
	fLog.Drop(2);
	EXPECT_EQ(dropped.get(), std::make_pair(status_t(B_OK), uint32(B_NO_REPLY)));

	// Never answered: the client's own time limit ends the wait.
	EXPECT_EQ(RosterClient::Ask(kSignature, question, &answer, 5000000, 100000), B_TIMED_OUT);
	// Not delivered: the status, and no answer to wait for.
	fLog.fReply = B_WOULD_BLOCK;
	EXPECT_EQ(RosterClient::Ask(kSignature, question, &answer, 5000000, 20000000), B_WOULD_BLOCK);
	EXPECT_EQ(fLog.Payloads().size(), 6u);
	EXPECT_EQ(RosterClient::Ask(kSignature, question, nullptr, 5000000, 5000000), B_BAD_VALUE);
}


TEST_F(RosterTransportTest, NothingRegisteredMeansNoTarget)
{
	EXPECT_FALSE(RosterClient::IsRunning(kSignature));
	EXPECT_EQ(RosterClient::Send(kSignature, "x", 1, 5000000), B_BAD_PORT_ID);
	// A signature that yields no name is a mistake of the caller and gets a different code than an
	// application that is not running.
	EXPECT_EQ(RosterClient::Send("", "x", 1, 5000000), B_BAD_VALUE);
}


TEST_F(RosterTransportTest, LiveSocketIsKeptStaleOneReplaced)
{
	StartServer();
	RosterServer second;
	EXPECT_EQ(second.Register(kSignature), B_ALREADY_RUNNING);
	EXPECT_EQ(RosterClient::Send(kSignature, "still", 5, 5000000), B_OK);

	// A socket file that nobody listens on is what a killed run leaves.
	const std::string path = fServer.Path();
	// The live server has to give up the path first, or the bind below would fail because the name
	// exists.
	fServer.Unregister();
	{
		RosterSocket stale(::socket(AF_UNIX, SOCK_STREAM, 0));
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		// Copies at most one byte less than the field holds. The rest was zeroed above, so the
		// path is always terminated.
		path.copy(address.sun_path, sizeof(address.sun_path) - 1);
		ASSERT_EQ(::bind(stale.FD(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
	}
	ASSERT_TRUE(std::filesystem::exists(path));
	// The file exists, yet nobody accepts connections on it. A check for the file alone would
	// report a running application.
	EXPECT_FALSE(RosterClient::IsRunning(kSignature));

	DeliveryLog log;
	// The registration that was refused above must now succeed, because the socket in the way is
	// dead.
	ASSERT_EQ(second.Register(kSignature), B_OK);
	ASSERT_EQ(second.Start(log.Function()), B_OK);
	EXPECT_EQ(RosterClient::Send(kSignature, "new", 3, 5000000), B_OK);
	EXPECT_EQ(log.Payloads(), std::vector<std::string>{"new"});
}


TEST_F(RosterTransportTest, OnlyASocketIsEverReplaced)
{
	std::string path;
	ASSERT_EQ(RosterAddress::SocketPath(kSignature, &path), B_OK);
	{
		FILE* file = std::fopen(path.c_str(), "w");
		ASSERT_NE(file, nullptr);
		std::fputs("keep me", file);
		std::fclose(file);
	}
	// A regular file at the socket's path is refused instead of removed. The size of 7 below is
	// that of "keep me", so it was not truncated either.
	EXPECT_EQ(fServer.Register(kSignature), B_FILE_EXISTS);
	EXPECT_EQ(std::filesystem::file_size(path), 7u);
}


TEST_F(RosterTransportTest, UnregisterLeavesASuccessorsSocketAlone)
{
	StartServer();
	const std::string path = fServer.Path();
	// Someone removed our socket and a new instance took the name.
	ASSERT_EQ(::unlink(path.c_str()), 0);
	RosterServer successor;
	DeliveryLog log;
	ASSERT_EQ(successor.Register(kSignature), B_OK);
	ASSERT_EQ(successor.Start(log.Function()), B_OK);

	// The path now leads to the successor's socket. Removing it by name alone would cut off the
	// new server while it still runs.
	fServer.Unregister();
	EXPECT_TRUE(std::filesystem::exists(path));
	EXPECT_EQ(RosterClient::Send(kSignature, "ok", 2, 5000000), B_OK);
}


TEST_F(RosterTransportTest, BadRequestsAreDroppedAndTheServerGoesOn)
{
	StartServer();
	// Each entry fails at another point: in the magic, in the length, or because the connection
	// ends before the promised bytes have come. The oversized one sends only 1024 bytes, as the
	// length alone must be enough to refuse it.
	const struct {
		const char* what;
		std::string bytes;
	} cases[] = {
		{"garbage", std::string("GET / HTTP/1.0\r\n\r\n")},
		{"wrong magic", frame(0x12345678, 4, "abcd")},
		{"oversized", frame(kRosterRequestMagic, kRosterMaxPayload + 1, std::string(1024, 'o'))},
		{"huge length", frame(kRosterRequestMagic, 0xFFFFFFFF, "")},
		{"empty payload", frame(kRosterRequestMagic, 0, "")},
		{"truncated", frame(kRosterRequestMagic, 100, "only a part")},
		{"nothing", std::string()},
	};
	// The client closes its writing side after the bytes, so the server sees the end of the input
	// at once and the incomplete requests need not run into a time limit.
	for (const auto& test : cases) {
		RosterSocket client;
		ASSERT_EQ(RosterSocket::Connect(fServer.Path(), roster_deadline(5000000), &client), B_OK);
		if (!test.bytes.empty()) {
			ASSERT_EQ(
				client.WriteAll(test.bytes.data(), test.bytes.size(), roster_deadline(5000000)),
				B_OK)
				<< test.what;
		}
		::shutdown(client.FD(), SHUT_WR);
		uint8 reply[kRosterReplySize];
		EXPECT_NE(client.ReadAll(reply, sizeof(reply), roster_deadline(20000000)), B_OK)
			<< test.what << ": the server must close without a reply";
		// A normal request after each bad one shows that the server's thread survived and released
		// the connection.
		EXPECT_EQ(RosterClient::Send(kSignature, "after", 5, 5000000), B_OK) << test.what;
	}
	const std::vector<std::string> delivered = fLog.Payloads();
	// One "after" per case and nothing else, so no part of a bad request reached the application.
	EXPECT_EQ(delivered, std::vector<std::string>(std::size(cases), "after"));
}


TEST_F(RosterTransportTest, SlowClientsNeitherBlockOthersNorStayForever)
{
	StartServer();
	// Four more than the server takes at once, so its slots are certain to be full of unfinished
	// requests.
	std::vector<RosterSocket> slow(RosterServer::kMaxConnections + 4);
	for (RosterSocket& client : slow) {
		ASSERT_EQ(RosterSocket::Connect(fServer.Path(), roster_deadline(5000000), &client), B_OK);
		// Announces 10 bytes and sends 2, so the server is left waiting for the other 8.
		const std::string part = frame(kRosterRequestMagic, 10, "12");
		// A client beyond the server's capacity may already be dropped
		// before it writes.
		const status_t written = client.WriteAll(part.data(), part.size(),
			roster_deadline(5000000));
		ASSERT_TRUE(
			written == B_OK || written == B_BUSTED_PIPE || written == B_NET_CONNECTION_RESET)
			<< written;
	}
	// The server drops the slow ones after its time limit and then serves
	// again; the sender retries within a generous bound.
	status_t status = B_ERROR;
	// A single attempt may fail while slow clients hold all slots, so it is repeated until one
	// succeeds or 20 seconds have passed.
	const auto giveUp = RosterClock::now() + std::chrono::seconds(20);
	while (status != B_OK && RosterClock::now() < giveUp)
		status = RosterClient::Send(kSignature, "served", 6, 5000000);
	EXPECT_EQ(status, B_OK);

	uint8 reply[kRosterReplySize];
	for (RosterSocket& client : slow) {
		// The server closes without a reply, which reads as an early end or as a reset, depending
		// on what was still under way. A timeout is not accepted: it would mean that the
		// connection was kept.
		const status_t closed = client.ReadAll(reply, sizeof(reply), roster_deadline(20000000));
		EXPECT_TRUE(closed == B_BAD_DATA || closed == B_NET_CONNECTION_RESET) << closed;
	}
	// Exactly one entry: neither the unfinished requests nor failed attempts of the loop were
	// delivered.
	EXPECT_EQ(fLog.Payloads(), std::vector<std::string>{"served"});
}


TEST_F(RosterTransportTest, AnotherUserIsRefused)
{
	if (::geteuid() != 0)
		ZEPHLY_SKIP() << "needs root to act as another user (setuid in a child process)";
	StartServer();
	// Open the way on purpose, so that only the peer check stands between
	// the other user and the application.
	::chmod(fRoot.c_str(), 0711);
	::chmod(fRuntime.c_str(), 0711);
	::chmod(RosterDirectory().c_str(), 0711);
	::chmod(fServer.Path().c_str(), 0666);

	const std::string request = frame(kRosterRequestMagic, 5, "intru");
	const pid_t child = ::fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		if (::setgid(65534) != 0 || ::setuid(65534) != 0)
			::_exit(10);
		RosterSocket client;
		if (RosterSocket::Connect(fServer.Path(), roster_deadline(5000000), &client) != B_OK)
			::_exit(11);
		client.WriteAll(request.data(), request.size(), roster_deadline(5000000));
		uint8 reply[kRosterReplySize];
		const status_t status = client.ReadAll(reply, sizeof(reply), roster_deadline(20000000));
		::_exit(status == B_OK ? 1 : 0);
	}
	int childStatus = 0;
	ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
	ASSERT_TRUE(WIFEXITED(childStatus));
	EXPECT_EQ(WEXITSTATUS(childStatus), 0) << "10/11: the child could not reach the socket; "
											  "1: it got a reply";

	// With the directory open to others the owner's own client refuses it.
	EXPECT_EQ(RosterClient::Send(kSignature, "open", 4, 5000000), B_BAD_PORT_ID);
	::chmod(RosterDirectory().c_str(), 0700);

	EXPECT_EQ(RosterClient::Send(kSignature, "owner", 5, 5000000), B_OK);
	EXPECT_EQ(fLog.Payloads(), std::vector<std::string>{"owner"});
}
