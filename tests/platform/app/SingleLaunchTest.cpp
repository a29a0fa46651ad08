// One running instance per user: a second start of a single-launch
// application ends at once, a new start after a quit or a crash runs, and
// messages sent by signature from other processes reach the instance.
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include "ChildProcess.h"
#include "MountNamespace.h"
#include "PrivateRosterAddress.h"
#include "PrivateRosterSocket.h"
#include "PrivateRosterWire.h"
#include "RosterFixture.h"
#include "RosterPrograms.h"
#include "ScopedEnv.h"
#include "TestSkip.h"

using namespace BPrivate;

namespace {

// Gives the tests the path of the socket belonging to the test signature, so that they can check
// whether the file exists or connect to it without going through BMessenger.
class SingleLaunchTest : public RosterFixture {
protected:
	std::string SocketPath() const
	{
		return RosterDirectory() + "/" + RosterAddress::SocketName(kTestAppSignature) + ".sock";
	}
};

}  // namespace


TEST_F(SingleLaunchTest, SecondStartExitsAtOnceWhileTheFirstRuns)
{
	ChildProcess first;
	ASSERT_TRUE(first.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(first.WaitForOutput("ready\n")) << first.Errors();

	ChildProcess second;
	ASSERT_TRUE(second.Start(kSingleLaunchApp, {}));
	EXPECT_EQ(second.Wait(), 0);
	EXPECT_EQ(second.Output(), "") << "the subclass constructor must not run";
	EXPECT_NE(second.Errors().find(std::string(kTestAppSignature) + " is already running"),
		std::string::npos)
		<< second.Errors();
	// One newline means the refusal is a single line on stderr.
	EXPECT_EQ(std::count(second.Errors().begin(), second.Errors().end(), '\n'), 1);

	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING", "SHOW"}), 0);
	EXPECT_TRUE(first.WaitForOutput("received PING\nreceived SHOW\n")) << first.Output();

	// '_QRQ' is the code of B_QUIT_REQUESTED, so this asks the instance to quit from another
	// process.
	EXPECT_EQ(run_msgsend({kTestAppSignature, "_QRQ"}), 0);
	EXPECT_EQ(first.Wait(), 0);
	// Looked up only after Wait(), when the process has written all it is going to write.
	EXPECT_NE(first.Output().find("quit requested\nrun returned\n"), std::string::npos);
	// An orderly quit removes the socket file, unlike the SIGKILL in the next test, which leaves
	// it in place.
	EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}


TEST_F(SingleLaunchTest, NewStartRunsAfterAQuitAndAfterAKill)
{
	{
		ChildProcess quitting;
		ASSERT_TRUE(quitting.Start(kSingleLaunchApp, {}));
		ASSERT_TRUE(quitting.WaitForOutput("ready\n"));
		EXPECT_EQ(run_msgsend({kTestAppSignature, "_QRQ"}), 0);
		EXPECT_EQ(quitting.Wait(), 0);
	}
	{
		ChildProcess killed;
		ASSERT_TRUE(killed.Start(kSingleLaunchApp, {}));
		ASSERT_TRUE(killed.WaitForOutput("ready\n"));
		killed.Kill(SIGKILL);
		// Wait() reports an end by signal as 128 plus the signal number, so SIGKILL (9) gives 137
		// and cannot be confused with an orderly 0.
		EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
	}
	// The killed run left its socket behind.
	ASSERT_TRUE(std::filesystem::is_socket(SocketPath()));
	// The file alone does not count as a running instance: nobody answers behind it, so the roster
	// has to say no. The start below then has to get past the same leftover file.
	EXPECT_FALSE(be_roster->IsRunning(kTestAppSignature));

	ChildProcess next;
	ASSERT_TRUE(next.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(next.WaitForOutput("ready\n")) << next.Errors();
	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING"}), 0);
	EXPECT_TRUE(next.WaitForOutput("received PING\n"));
	next.Kill(SIGTERM);
	EXPECT_EQ(next.Wait(), 0) << "SIGTERM is a quit request";
}


// Two instances of the plain application run side by side here, and a message by signature goes to
// the one that was ready first.
TEST_F(SingleLaunchTest, WithoutResourcesAnApplicationLaunchesMoreThanOnce)
{
	ChildProcess first, second;
	ASSERT_TRUE(first.Start(kPlainApp, {}));
	ASSERT_TRUE(first.WaitForOutput("ready\n"));
	// Started only once the first is ready, so that it is settled which of the two holds the
	// signature when the message is sent.
	ASSERT_TRUE(second.Start(kPlainApp, {}));
	EXPECT_TRUE(second.WaitForOutput("ready\n")) << second.Errors();
	// The first one holds the signature.
	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING"}), 0);
	EXPECT_TRUE(first.WaitForOutput("received PING\n"));
	second.Kill(SIGTERM);
	first.Kill(SIGTERM);
	EXPECT_EQ(second.Wait(), 0);
	EXPECT_EQ(first.Wait(), 0);
}


TEST_F(SingleLaunchTest, MessengerAndRosterReachAnotherProcess)
{
	// Built before any instance exists, so the messenger has no target and sending through it
	// fails.
	BMessenger none(kTestAppSignature);
	EXPECT_FALSE(none.IsValid());
	BMessage ping('PING');
	EXPECT_NE(none.SendMessage(&ping), B_OK);

	ChildProcess app;
	ASSERT_TRUE(app.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(app.WaitForOutput("ready\n"));

	EXPECT_TRUE(be_roster->IsRunning(kTestAppSignature));
	app_info info;
	ASSERT_EQ(be_roster->GetAppInfo(kTestAppSignature, &info), B_OK);
	EXPECT_EQ(info.team, app.Pid());
	// The roster reports the resolved path, so the expected one is made canonical too; a symbolic
	// link in the build path would otherwise make them differ.
	EXPECT_EQ(info.ref.path, std::filesystem::canonical(kSingleLaunchApp).string());
	EXPECT_STREQ(info.signature, kTestAppSignature);

	BMessenger messenger(kTestAppSignature);
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_FALSE(messenger.IsTargetLocal());
	BMessage show('SHOW');
	show.AddString("text", "carried along");
	EXPECT_EQ(messenger.SendMessage(&show), B_OK);
	// Sent right behind 'SHOW' without waiting in between. Finding "received SHOW" in the output
	// of the ended process shows that the earlier message was handled and not lost to the quit.
	EXPECT_EQ(messenger.SendMessage(B_QUIT_REQUESTED), B_OK);
	EXPECT_EQ(app.Wait(), 0);
	EXPECT_NE(app.Output().find("received SHOW\n"), std::string::npos);

	// This is the messenger that worked a moment ago. It notices that its target is gone, and
	// sending through it fails with an error code instead of blocking.
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(&ping), B_BAD_PORT_ID);
	EXPECT_NE(be_roster->GetAppInfo(kTestAppSignature, &info), B_OK);
}


// Speaks to the instance's socket directly with malformed requests, then checks that the same
// process still takes ordinary messages and quits normally.
TEST_F(SingleLaunchTest, BadBytesOnTheSocketLeaveTheInstanceRunning)
{
	ChildProcess app;
	ASSERT_TRUE(app.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(app.WaitForOutput("ready\n"));

	// A request begins with a four-byte magic number followed by a four-byte payload length. The
	// first request announces 16 bytes and carries exactly the 16 characters "0123456789abcdef",
	// so only its content is wrong.
	uint8 header[kRosterHeaderSize];
	roster_put_uint32(header, kRosterRequestMagic);
	roster_put_uint32(header + 4, 16);
	const std::string notAMessage = std::string(reinterpret_cast<char*>(header), 8)
		+ "0123456789abcdef";
	// The buffer can be reused because notAMessage already holds its own copy. This header
	// announces one byte more than the limit, while only 4096 bytes follow it.
	roster_put_uint32(header + 4, kRosterMaxPayload + 1);
	const std::string oversized = std::string(reinterpret_cast<char*>(header), 8)
		+ std::string(4096, 'x');
	// Bytes that are not a request are dropped without a reply; a request
	// whose payload is not a message is answered B_BAD_DATA.
	const struct {
		std::string bytes;
		bool replied;
	} cases[] = {
		{std::string("\x01garbage\xff"), false},
		{oversized, false},
		{notAMessage, true},
	};
	for (const auto& test : cases) {
		RosterSocket client;
		ASSERT_EQ(RosterSocket::Connect(SocketPath(), roster_deadline(5000000), &client), B_OK);
		// The result is not checked, because what counts for each case is whether a reply can be
		// read afterwards.
		client.WriteAll(test.bytes.data(), test.bytes.size(), roster_deadline(5000000));
		uint8 reply[kRosterReplySize];
		const status_t read = client.ReadAll(reply, sizeof(reply), roster_deadline(20000000));
		if (test.replied) {
			ASSERT_EQ(read, B_OK);
			// The status stands in the second four bytes of the reply.
			EXPECT_EQ(status_t(roster_get_uint32(reply + 4)), B_BAD_DATA);
		} else {
			EXPECT_NE(read, B_OK);
		}
	}
	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING"}), 0);
	EXPECT_TRUE(app.WaitForOutput("received PING\n"));
	// The payload of the rejected request must not have reached the application as a message.
	EXPECT_EQ(app.Output().find("received 0123"), std::string::npos);
	EXPECT_EQ(run_msgsend({kTestAppSignature, "_QRQ"}), 0);
	EXPECT_EQ(app.Wait(), 0);
}


TEST_F(SingleLaunchTest, WithoutAnyRosterASingleLaunchApplicationRefusesToStart)
{
	// Runtime directory open to others, and a symbolic link planted where the
	// fallback directory would be.
	std::filesystem::permissions(fRuntime, std::filesystem::perms::all);
	const std::string elsewhere = fRoot + "/elsewhere";
	std::filesystem::create_directory(elsewhere);
	std::filesystem::create_directories(fHome + "/.cache");
	std::filesystem::create_directory_symlink(elsewhere, fHome + "/.cache/zephly");

	ChildProcess single;
	ASSERT_TRUE(single.Start(kSingleLaunchApp, {}));
	// Exit status 1 tells this refusal apart from the 0 of a start that finds another instance
	// running.
	EXPECT_EQ(single.Wait(), 1);
	EXPECT_EQ(single.Output(), "") << "the subclass constructor must not run";
	EXPECT_NE(single.Errors().find("cannot register"), std::string::npos) << single.Errors();
	EXPECT_NE(single.Errors().find("not starting"), std::string::npos) << single.Errors();

	// One that may run more than once runs unregistered.
	ChildProcess multiple;
	ASSERT_TRUE(multiple.Start(kPlainApp, {}));
	ASSERT_TRUE(multiple.WaitForOutput("ready\n")) << multiple.Errors();
	multiple.Kill(SIGTERM);
	EXPECT_EQ(multiple.Wait(), 0);
	EXPECT_NE(multiple.Errors().find("cannot register"), std::string::npos) << multiple.Errors();
	// Neither start may have written through the symbolic link, so the directory it points to has
	// to be empty still.
	EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}


TEST_F(SingleLaunchTest, ATemporaryDirectoryTakenByAnotherUserDoesNotDefeatSingleLaunch)
{
	// No runtime directory, and another user made the directory in the
	// shared temporary directory that this user's roster once used.
	ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
	ScopedEnv temporary("TMPDIR", fRoot.c_str());
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		const std::string taken = fRoot + "/zephly-" + std::to_string(::geteuid());
		if (::mkdir(taken.c_str(), 0700) != 0)
			return "mkdir failed";
		// Root gives it away; in a user namespace a directory of an
		// unmapped owner is mounted over it.
		if (::chown(taken.c_str(), 65534, 65534) != 0
			&& ::mount("/usr", taken.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
			return "skip: no directory of another user can be made here";
		struct stat info;
		if (::stat(taken.c_str(), &info) != 0 || info.st_uid == ::geteuid())
			return "the taken directory is still this user's";

		// The test application under Zephly's signature, which the hosts
		// tool asks the roster about.
		const std::string zephly = "application/x-vnd.Orsek-ZephlyUpdater";
		std::string failures;
		ChildProcess first;
		if (!first.Start(kSingleLaunchApp, {zephly}) || !first.WaitForOutput("ready\n"))
			return "the first start did not run: " + first.Errors();
		ChildProcess second;
		if (!second.Start(kSingleLaunchApp, {zephly}) || second.Wait() != 0
			|| second.Errors().find("is already running") == std::string::npos)
			failures += "the second start ran: " + second.Output() + second.Errors() + "; ";
		if (!be_roster->IsRunning(zephly.c_str()))
			failures += "the roster does not see the first; ";
		ChildProcess hosts;
		if (!hosts.Start(kHostsTool, {"delay", "5"}) || hosts.Wait() == 0
			|| hosts.Errors().find("is running") == std::string::npos)
			failures += "the hosts tool did not see the first: " + hosts.Errors() + "; ";
		if (run_msgsend({zephly, "PING"}) != 0 || !first.WaitForOutput("received PING\n"))
			failures += "a message did not reach the first; ";
		first.Kill(SIGTERM);
		if (first.Wait() != 0)
			failures += "the first did not end cleanly; ";
		return failures;
	});
	if (!outcome.ran)
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}
