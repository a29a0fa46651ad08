// The flattened form: round trips, the golden file, and inputs that must be
// refused without leaving anything behind.
#include <DataIO.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "FlatBuilder.h"
#include "MessageTypeCases.h"

namespace {

// Flattens into a buffer of exactly FlattenedSize() bytes, so a size that is too small shows up as
// a failed Flatten in whichever test calls this. For SmallSettings() the result is 140 bytes.
std::string
Flat(const BMessage& message)
{
	std::string flat(static_cast<size_t>(message.FlattenedSize()), '\0');
	// EXPECT rather than ASSERT, because the fatal form may only be used in functions that return
	// void.
	EXPECT_EQ(message.Flatten(flat.data(), static_cast<ssize_t>(flat.size())), B_OK);
	return flat;
}

std::string
ReadGolden(const char* name)
{
	// Binary mode keeps the bytes untouched. A file that cannot be opened gives an empty string
	// and no error, so callers must check the size before they compare.
	std::ifstream in(std::string(ZEPHLY_SOURCE_DIR) + "/tests/platform/app/golden/" + name,
		std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The order, names and values of these fields are tied to the golden file and to the 140 bytes
// expected of it. A change here needs a new golden file and a matching change in the documented
// layout below.
BMessage
SmallSettings()
{
	BMessage message('Pref');
	message.AddRect("SettingsWindow", BRect(10, 40, 320, 200));
	message.AddInt32("UpdateDelay", 60);
	message.AddString("login", "a@b.c");
	message.AddBool("nat", true);
	return message;
}

// A message that already holds something, so a test sees that a failed
// load empties it.
BMessage
Prefilled()
{
	BMessage message('Pref');
	message.AddString("stale", "must go");
	return message;
}

// Hands out at most three bytes per call, to exercise the loops over short
// reads and writes.
class TrickleIO : public BDataIO {
public:
	explicit TrickleIO(std::string data = "") : fData(std::move(data)) {}
	ssize_t Read(void* buffer, size_t size) override
	{
		// The third bound keeps the copy inside fData and makes the count 0 at the end, which is
		// how the reader learns that nothing is left. A request for 24 bytes needs eight calls.
		size_t count = std::min({size, size_t(3), fData.size() - fRead});
		std::memcpy(buffer, fData.data() + fRead, count);
		fRead += count;
		return static_cast<ssize_t>(count);
	}
	ssize_t Write(const void* buffer, size_t size) override
	{
		// The return value tells the caller how much was taken. A caller that ignores it loses
		// everything after the first three bytes.
		size_t count = std::min(size, size_t(3));
		fData.append(static_cast<const char*>(buffer), count);
		return static_cast<ssize_t>(count);
	}
	// Serves as sink and source alike: Write appends here, Read takes from offset fRead on. It is
	// public so that a test can compare what was written.
	std::string fData;
	size_t fRead = 0;
};

}

TEST(MessageFlatten, EveryTypeWithSeveralValuesRoundTrips)
{
	// Two messages inside each other, so that the nested form is itself parsed with a nested field
	// in it.
	BMessage inner('INNR');
	inner.AddString("deep", "value");
	BMessage outer('OUTR');
	outer.AddMessage("inner", &inner);

	BMessage message('ALL_');
	std::vector<MessageTypeCase> cases = AllMessageTypeCases();
	for (const MessageTypeCase& c : cases) {
		// Three values go under one name, the label, so the array form of each type is covered and
		// not just a single value.
		for (int k = 0; k < 3; k++)
			ASSERT_EQ(c.add(message, c.label.c_str(), k), B_OK) << c.label;
	}
	message.AddMessage("nested twice", &outer);

	std::string flat = Flat(message);
	// The old field makes the later check for "stale" meaningful: loading must replace the
	// content, not add to it.
	BMessage loaded = Prefilled();
	ASSERT_EQ(loaded.Unflatten(flat.data(), static_cast<ssize_t>(flat.size())), B_OK);
	EXPECT_EQ(loaded.what, static_cast<uint32>('ALL_'));
	EXPECT_TRUE(loaded.HasSameData(message));
	EXPECT_FALSE(loaded.HasString("stale"));
	for (const MessageTypeCase& c : cases) {
		for (int k = 0; k < 3; k++)
			EXPECT_EQ(c.find(loaded, c.label.c_str(), k, k), B_OK) << c.label << " " << k;
	}
	BMessage gotOuter, gotInner;
	ASSERT_EQ(loaded.FindMessage("nested twice", &gotOuter), B_OK);
	ASSERT_EQ(gotOuter.FindMessage("inner", &gotInner), B_OK);
	EXPECT_STREQ(gotInner.FindString("deep"), "value");
	// Flattening the loaded message again must give the same bytes, which also pins the order of
	// fields and values that HasSameData alone might not show.
	EXPECT_EQ(Flat(loaded), flat);
}

// Compares three independent sources of the same bytes: the stored file, Flatten, and a layout
// spelled out by hand with FlatBuilder. The file is then loaded as well, so reader and writer
// cannot drift away from it together.
TEST(MessageFlatten, SmallMessageMatchesTheGoldenFileByteForByte)
{
	std::string golden = ReadGolden("small_settings.zmsg");
	// Fatal, because a missing or cut file would make all later comparisons pointless.
	ASSERT_EQ(golden.size(), 140u);
	EXPECT_EQ(Flat(SmallSettings()), golden);

	FlatBuilder documented('Pref');
	float frame[4] = {10, 40, 320, 200};
	int32 delay = 60;
	documented.Field('RECT', 1, "SettingsWindow", {std::string(reinterpret_cast<char*>(frame), 16)})
		.Field('LONG', 1, "UpdateDelay", {std::string(reinterpret_cast<char*>(&delay), 4)})
		.Field('CSTR', 0, "login", {std::string("a@b.c\0", 6)})
		.Field('BOOL', 1, "nat", {std::string("\x01", 1)});
	EXPECT_EQ(documented.Bytes(), golden);

	BMessage loaded;
	ASSERT_EQ(loaded.Unflatten(golden.data(), static_cast<ssize_t>(golden.size())), B_OK);
	EXPECT_EQ(loaded.what, static_cast<uint32>('Pref'));
	EXPECT_TRUE(loaded.HasSameData(SmallSettings()));
}

TEST(MessageFlatten, AStreamYieldsExactlyOneMessageAtATime)
{
	BMessage first = SmallSettings();
	BMessage second('TWO_');
	second.AddInt64("big", INT64_MAX);

	BMallocIO stream;
	ssize_t written = 0;
	ASSERT_EQ(first.Flatten(&stream, &written), B_OK);
	EXPECT_EQ(written, first.FlattenedSize());
	ASSERT_EQ(second.Flatten(&stream), B_OK);
	stream.Write("trailing garbage", 16);
	// Writing has moved the position to the end, so without this the first Unflatten would find
	// nothing to read.
	stream.Seek(0, SEEK_SET);

	BMessage loaded;
	ASSERT_EQ(loaded.Unflatten(&stream), B_OK);
	EXPECT_TRUE(loaded.HasSameData(first));
	// The position must stand right behind the first message. A reader that fetched more than the
	// header's length would swallow the start of the second one.
	EXPECT_EQ(stream.Position(), first.FlattenedSize());
	ASSERT_EQ(loaded.Unflatten(&stream), B_OK);
	EXPECT_EQ(loaded.what, static_cast<uint32>('TWO_'));
	EXPECT_EQ(stream.Position(), first.FlattenedSize() + second.FlattenedSize());
	// The third read meets the 16 bytes of garbage. loaded still holds the second message at this
	// point, so IsEmpty() shows that the failed read cleared it.
	EXPECT_NE(loaded.Unflatten(&stream), B_OK);
	EXPECT_TRUE(loaded.IsEmpty());

	// Without a size, the header alone bounds the read.
	std::string flat = Flat(first) + "more bytes behind the message";
	ASSERT_EQ(loaded.Unflatten(flat.data()), B_OK);
	EXPECT_TRUE(loaded.HasSameData(first));
}

TEST(MessageFlatten, ShortReadsAndWritesAreCompleted)
{
	TrickleIO sink;
	ASSERT_EQ(SmallSettings().Flatten(&sink), B_OK);
	// The sink must hold the same bytes as a flatten into memory, so no piece was skipped or
	// written twice between the short writes.
	EXPECT_EQ(sink.fData, Flat(SmallSettings()));

	TrickleIO source(sink.fData);
	BMessage loaded;
	ASSERT_EQ(loaded.Unflatten(&source), B_OK);
	EXPECT_TRUE(loaded.HasSameData(SmallSettings()));
}

TEST(MessageFlatten, FlattenRefusesASmallBuffer)
{
	BMessage message = SmallSettings();
	// One byte too few, 139 for this message, and filled with 'k' so that any byte written before
	// the refusal is noticed.
	std::string buffer(static_cast<size_t>(message.FlattenedSize()) - 1, 'k');
	EXPECT_EQ(message.Flatten(buffer.data(), static_cast<ssize_t>(buffer.size())), B_BAD_VALUE);
	EXPECT_EQ(buffer, std::string(buffer.size(), 'k'));
	// The casts choose between the buffer and the stream overload; a bare nullptr would fit both.
	EXPECT_EQ(message.Flatten(static_cast<char*>(nullptr), 1000), B_BAD_VALUE);
	EXPECT_EQ(message.Flatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
}

TEST(MessageFlatten, EveryTruncationIsRefusedAndLeavesTheMessageEmpty)
{
	std::string flat = Flat(SmallSettings());
	// Runs through all proper prefixes, from 0 to 139 bytes. The full length is left out because
	// it is valid.
	for (size_t length = 0; length < flat.size(); length++) {
		BMessage fromBuffer = Prefilled();
		EXPECT_EQ(fromBuffer.Unflatten(flat.data(), static_cast<ssize_t>(length)), B_BAD_DATA)
			<< length;
		EXPECT_TRUE(fromBuffer.IsEmpty()) << length;
		// A failed load clears the fields but leaves the what-code at the value it had in
		// Prefilled().
		EXPECT_EQ(fromBuffer.what, static_cast<uint32>('Pref'));

		BMemoryIO stream(flat.data(), length);
		BMessage fromStream = Prefilled();
		// From a stream a cut message must fail, but which error it gives is left open, unlike the
		// buffer form above.
		EXPECT_NE(fromStream.Unflatten(&stream), B_OK) << length;
		EXPECT_TRUE(fromStream.IsEmpty()) << length;
	}
}

TEST(MessageFlatten, DamagedHeadersAndBodiesAreRefused)
{
	const std::string good = Flat(SmallSettings());
	// Overwrites the length in bytes 4 to 7 and leaves the stored checksum as it was.
	auto withLength = [&](uint32 length) {
		std::string flat = good;
		flat.replace(4, 4, FlatBuilder::Le32(length));
		return flat;
	};
	// Flips a single bit and does not repair the checksum. For the what-code this matters: any
	// other code would be just as valid, so only the checksum can reveal the damage.
	auto flipped = [&](size_t at) {
		std::string flat = good;
		flat[at] ^= 0x20;
		return flat;
	};
	std::string badVersion = FlatBuilder('Pref').Version(2).Bytes();

	// The offsets follow the layout of SmallSettings(). The header takes 24 bytes, so a length of
	// 23 is one too short. The first field then has its type at 24, the flag at 28, the name
	// length at 29 and the name from 30 on. An unknown version is the one case with its own error
	// code.
	struct Case {
		const char* label;
		std::string bytes;
		status_t expected;
	} cases[] = {
		{"bad magic", flipped(0), B_BAD_DATA},
		{"length past the buffer", withLength(static_cast<uint32>(good.size()) + 1), B_BAD_DATA},
		{"length shorter than the header", withLength(23), B_BAD_DATA},
		{"length above 64 MiB", withLength(64u * 1024 * 1024 + 1), B_BAD_DATA},
		{"length 4 GiB - 1", withLength(0xFFFFFFFFu), B_BAD_DATA},
		{"checksum damaged", flipped(9), B_BAD_DATA},
		{"what-code damaged", flipped(17), B_BAD_DATA},
		{"a name damaged", flipped(30), B_BAD_DATA},
		{"the last value byte damaged", flipped(good.size() - 1), B_BAD_DATA},
		{"an unknown format version", badVersion, B_UNSUPPORTED},
	};
	for (const Case& c : cases) {
		BMessage fromBuffer = Prefilled();
		EXPECT_EQ(fromBuffer.Unflatten(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())),
			c.expected)
			<< c.label;
		EXPECT_TRUE(fromBuffer.IsEmpty()) << c.label;

		// The same bytes come through a stream as well, and both ways in must agree on the error
		// code.
		BMemoryIO stream(c.bytes.data(), c.bytes.size());
		BMessage fromStream = Prefilled();
		EXPECT_EQ(fromStream.Unflatten(&stream), c.expected) << c.label;
		EXPECT_TRUE(fromStream.IsEmpty()) << c.label;
	}
}

// FlatBuilder sums the bytes it produces, so these inputs pass the header checks and it is the
// field parser that has to refuse them.
TEST(MessageFlatten, WellSummedButMalformedContentIsRefused)
{
	// The explicit lengths keep the zero bytes, at which a plain literal would end.
	std::string int16Bytes("\x01\x00", 2);
	std::string int32Bytes("\x01\x00\x00\x00", 4);
	// Wraps a leaf in the given number of outer messages: 0 gives the leaf alone, 2 gives a
	// message in a message in a message. Each round sums its own bytes, so the chain is valid at
	// all depths.
	auto nestedChain = [](int levels) {
		std::string flat = FlatBuilder('LEAF').Bytes();
		for (int i = 0; i < levels; i++)
			flat = FlatBuilder('NEST').Field('MSGG', 0, "m", {flat}).Bytes();
		return flat;
	};
	// The extra byte sits inside the value of the nested message, so the outer message is
	// consistent and only the inner length disagrees with the size of its value.
	std::string nestedWithTail =
		FlatBuilder('NEST').Field('MSGG', 0, "m", {FlatBuilder('LEAF').Bytes() + "x"}).Bytes();

	// Most entries break a single rule of the field format. The empty string value is refused
	// because even an empty string needs its NUL. The value running past the end is written by
	// hand: type, flag 0, name length 1, name "r", one value, a size of 1000, and then just one
	// byte.
	struct Case {
		const char* label;
		std::string bytes;
	} cases[] = {
		{"more fields declared than present",
			FlatBuilder('Pref').Field('LONG', 1, "a", {int32Bytes}).DeclaredFieldCount(2).Bytes()},
		{"bytes left after the last field",
			FlatBuilder('Pref').Field('LONG', 1, "a", {int32Bytes}).Raw("x").Bytes()},
		{"an int32 of two bytes", FlatBuilder('Pref').Field('LONG', 1, "a", {int16Bytes}).Bytes()},
		{"a bool of four bytes", FlatBuilder('Pref').Field('BOOL', 1, "b", {int32Bytes}).Bytes()},
		{"a rect of four bytes", FlatBuilder('Pref').Field('RECT', 1, "r", {int32Bytes}).Bytes()},
		{"a string without its NUL", FlatBuilder('Pref').Field('CSTR', 0, "s", {"abc"}).Bytes()},
		{"an empty string value", FlatBuilder('Pref').Field('CSTR', 0, "s", {""}).Bytes()},
		{"a field without values", FlatBuilder('Pref').Field('CSTR', 0, "s", {}).Bytes()},
		{"a name with a NUL",
			FlatBuilder('Pref').Field('LONG', 1, std::string("a\0b", 3), {int32Bytes}).Bytes()},
		{"the same name twice",
			FlatBuilder('Pref')
				.Field('LONG', 1, "a", {int32Bytes})
				.Field('CSTR', 0, "a", {std::string("x\0", 2)})
				.Bytes()},
		{"unknown flag bits", FlatBuilder('Pref').Field('RAWT', 0x02, "r", {"x"}).Bytes()},
		{"a fixed-size field of mixed sizes",
			FlatBuilder('Pref').Field('RAWT', 1, "r", {"ab", "c"}).Bytes()},
		{"an any-type field", FlatBuilder('Pref').Field('ANYT', 0, "r", {"x"}).Bytes()},
		{"a value running past the end",
			FlatBuilder('Pref')
				.Raw("TWAR" + std::string("\0\x01r", 3) + FlatBuilder::Le32(1)
					+ FlatBuilder::Le32(1000) + "x")
				.DeclaredFieldCount(1)
				.Bytes()},
		{"a nested message that is not one",
			FlatBuilder('Pref').Field('MSGG', 0, "m", {"garbage"}).Bytes()},
		{"a nested message with bytes behind it", nestedWithTail},
		{"nesting deeper than 64 levels", nestedChain(65)},
	};
	for (const Case& c : cases) {
		BMessage message = Prefilled();
		EXPECT_EQ(message.Unflatten(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())),
			B_BAD_DATA)
			<< c.label;
		EXPECT_TRUE(message.IsEmpty()) << c.label;
	}

	// The counterpart to the refused chain of 65: exactly 64 levels must still load, which fixes
	// the limit from both sides.
	BMessage deepest;
	std::string atLimit = nestedChain(64);
	EXPECT_EQ(deepest.Unflatten(atLimit.data(), static_cast<ssize_t>(atLimit.size())), B_OK);
}

// Adds a message into a new parent again and again until AddMessage refuses. The limit must be the
// same 64 that Unflatten applies, or a message could be built and flattened but never loaded.
TEST(MessageFlatten, AddMessageRefusesWhatCouldNotBeReadBack)
{
	BMessage chain('LEAF');
	status_t status = B_OK;
	int levels = 0;
	// The bound of 100 ends the loop should no limit apply; the count below then fails instead of
	// the test running on.
	while (status == B_OK && levels < 100) {
		BMessage parent('NEST');
		status = parent.AddMessage("m", &chain);
		if (status == B_OK) {
			chain = parent;
			levels++;
		}
	}
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_EQ(levels, 64);
	std::string flat = Flat(chain);
	BMessage loaded;
	EXPECT_EQ(loaded.Unflatten(flat.data(), static_cast<ssize_t>(flat.size())), B_OK);
}

TEST(MessageFlatten, RandomAndMutatedInputsFailCleanlyOrLoadAValidMessage)
{
	// A fixed seed gives the same inputs on each run, so a failure can be repeated.
	std::mt19937 random(20240611);
	BMessage source = SmallSettings();
	// Adding the message to itself puts a nested message into the input, so mutations reach that
	// path too.
	source.AddMessage("inner", &source);
	const std::string good = Flat(source);
	int loadedCount = 0;

	for (int round = 0; round < 4000; round++) {
		std::string bytes;
		// Half of the 4000 rounds use noise of 0 to 199 bytes, the other half a damaged real
		// message. Of the noise, every second input of at least 24 bytes gets a valid magic,
		// length and checksum, so that it passes the first header checks.
		if (round % 2 == 0) {
			bytes.resize(random() % 200);
			for (char& ch : bytes)
				ch = static_cast<char>(random());
			if (round % 4 == 0 && bytes.size() >= 24) {
				bytes.replace(0, 4, "ZMSG");
				bytes.replace(4, 4, FlatBuilder::Le32(static_cast<uint32>(bytes.size())));
				FlatBuilder::FixChecksum(bytes);
			}
		} else {
			// Mutate a real message and repair its checksum, so the field
			// parser itself sees the damage.
			bytes = good;
			// Overwrites one to four bytes. Starting at 12 spares the magic, length and checksum,
			// since damage there is refused before the fields are looked at.
			for (int flips = 1 + random() % 4; flips > 0; flips--)
				bytes[12 + random() % (bytes.size() - 12)] = static_cast<char>(random());
			FlatBuilder::FixChecksum(bytes);
		}

		BMessage message = Prefilled();
		status_t status = message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
		if (status != B_OK) {
			EXPECT_TRUE(message.IsEmpty());
			continue;
		}
		loadedCount++;
		// Whatever was accepted must survive another round trip. This catches input that loads
		// into a state which Flatten cannot represent.
		std::string again = Flat(message);
		BMessage reloaded;
		EXPECT_EQ(reloaded.Unflatten(again.data(), static_cast<ssize_t>(again.size())), B_OK);
		EXPECT_TRUE(reloaded.HasSameData(message));
	}
	// Mutations that hit only value bytes load; make sure some did.
	EXPECT_GT(loadedCount, 0);
}

TEST(MessageFlatten, ChecksumIsTheStandardCrc32)
{
	// 0xCBF43926 is the published check value of CRC-32 for these nine digits. A different
	// polynomial, bit order or final inversion would give another number.
	EXPECT_EQ(BPrivate::crc32("123456789", 9), 0xCBF43926u);
	EXPECT_EQ(BPrivate::crc32("", 0), 0u);
}
