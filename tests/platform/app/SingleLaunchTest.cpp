// One running instance per user: a second start of a single-launch
// application ends at once, a new start after a quit or a crash runs, and
// messages sent by signature from other processes reach the instance.
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include "ChildProcess.h"
#include "PrivateRosterAddress.h"
#include "PrivateRosterSocket.h"
#include "PrivateRosterWire.h"
#include "RosterFixture.h"
#include "RosterPrograms.h"

using namespace BPrivate;

namespace {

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
	EXPECT_EQ(std::count(second.Errors().begin(), second.Errors().end(), '\n'), 1);

	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING", "SHOW"}), 0);
	EXPECT_TRUE(first.WaitForOutput("received PING\nreceived SHOW\n")) << first.Output();

	EXPECT_EQ(run_msgsend({kTestAppSignature, "_QRQ"}), 0);
	EXPECT_EQ(first.Wait(), 0);
	EXPECT_NE(first.Output().find("quit requested\nrun returned\n"), std::string::npos);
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
		EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
	}
	// The killed run left its socket behind.
	ASSERT_TRUE(std::filesystem::is_socket(SocketPath()));
	EXPECT_FALSE(be_roster->IsRunning(kTestAppSignature));

	ChildProcess next;
	ASSERT_TRUE(next.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(next.WaitForOutput("ready\n")) << next.Errors();
	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING"}), 0);
	EXPECT_TRUE(next.WaitForOutput("received PING\n"));
	next.Kill(SIGTERM);
	EXPECT_EQ(next.Wait(), 0) << "SIGTERM is a quit request";
}


TEST_F(SingleLaunchTest, WithoutResourcesAnApplicationLaunchesMoreThanOnce)
{
	ChildProcess first, second;
	ASSERT_TRUE(first.Start(kPlainApp, {}));
	ASSERT_TRUE(first.WaitForOutput("ready\n"));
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
	EXPECT_EQ(info.ref.path, std::filesystem::canonical(kSingleLaunchApp).string());
	EXPECT_STREQ(info.signature, kTestAppSignature);

	BMessenger messenger(kTestAppSignature);
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_FALSE(messenger.IsTargetLocal());
	BMessage show('SHOW');
	show.AddString("text", "carried along");
	EXPECT_EQ(messenger.SendMessage(&show), B_OK);
	EXPECT_EQ(messenger.SendMessage(B_QUIT_REQUESTED), B_OK);
	EXPECT_EQ(app.Wait(), 0);
	EXPECT_NE(app.Output().find("received SHOW\n"), std::string::npos);

	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(&ping), B_BAD_PORT_ID);
	EXPECT_NE(be_roster->GetAppInfo(kTestAppSignature, &info), B_OK);
}


TEST_F(SingleLaunchTest, BadBytesOnTheSocketLeaveTheInstanceRunning)
{
	ChildProcess app;
	ASSERT_TRUE(app.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(app.WaitForOutput("ready\n"));

	uint8 header[kRosterHeaderSize];
	roster_put_uint32(header, kRosterRequestMagic);
	roster_put_uint32(header + 4, 16);
	const std::string notAMessage = std::string(reinterpret_cast<char*>(header), 8)
		+ "0123456789abcdef";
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
		client.WriteAll(test.bytes.data(), test.bytes.size(), roster_deadline(5000000));
		uint8 reply[kRosterReplySize];
		const status_t read = client.ReadAll(reply, sizeof(reply), roster_deadline(20000000));
		if (test.replied) {
			ASSERT_EQ(read, B_OK);
			EXPECT_EQ(status_t(roster_get_uint32(reply + 4)), B_BAD_DATA);
		} else {
			EXPECT_NE(read, B_OK);
		}
	}
	EXPECT_EQ(run_msgsend({kTestAppSignature, "PING"}), 0);
	EXPECT_TRUE(app.WaitForOutput("received PING\n"));
	EXPECT_EQ(app.Output().find("received 0123"), std::string::npos);
	EXPECT_EQ(run_msgsend({kTestAppSignature, "_QRQ"}), 0);
	EXPECT_EQ(app.Wait(), 0);
}


TEST_F(SingleLaunchTest, AnUnusableRosterDirectoryLeavesTheApplicationRunning)
{
	// Runtime directory open to others, and a symbolic link planted where the
	// fallback directory would be.
	std::filesystem::permissions(fRuntime, std::filesystem::perms::all);
	const std::string elsewhere = fRoot + "/elsewhere";
	std::filesystem::create_directory(elsewhere);
	std::filesystem::create_directory_symlink(elsewhere,
		fRoot + "/zephly-" + std::to_string(::geteuid()));

	ChildProcess app;
	ASSERT_TRUE(app.Start(kSingleLaunchApp, {}));
	ASSERT_TRUE(app.WaitForOutput("ready\n")) << app.Errors();
	app.Kill(SIGTERM);
	EXPECT_EQ(app.Wait(), 0);
	EXPECT_NE(app.Errors().find("cannot register"), std::string::npos) << app.Errors();
	EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}
