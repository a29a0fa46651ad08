/*
 * Checks positioned reading and writing over a fixed buffer, a growing buffer and the plain base
 * class. Read and Write move a position, while ReadAt and WriteAt take their own offset. Short
 * transfers return a count, which the "Exactly" calls turn into an error.
 */
#include <DataIO.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(DataIO, MemoryIOStaysInsideItsBuffer)
{
	char storage[8] = {};
	BMemoryIO io(storage, sizeof(storage));
	EXPECT_EQ(io.Write("abcdef", 6), 6);
	// Two of the four bytes fit; once full, a write returns 0.
	EXPECT_EQ(io.Write("ghij", 4), 2);
	EXPECT_EQ(io.Write("k", 1), 0);
	EXPECT_EQ(std::string(storage, 8), "abcdefgh");
	EXPECT_EQ(io.WriteAt(-1, "x", 1), B_BAD_VALUE);

	char out[16] = {};
	EXPECT_EQ(io.ReadAt(6, out, sizeof(out)), 2);
	EXPECT_EQ(io.ReadAt(8, out, 1), 0);
	EXPECT_EQ(io.ReadAt(INT64_MAX, out, 1), 0);
	EXPECT_EQ(io.Seek(0, SEEK_SET), 0);
	// Seeking past the end is allowed; overflowing the offset on the next line is not.
	EXPECT_EQ(io.Seek(INT64_MAX, SEEK_CUR), INT64_MAX);
	EXPECT_EQ(io.Seek(1, SEEK_CUR), B_BAD_VALUE);
	EXPECT_EQ(io.Seek(-1, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(io.SetSize(9), B_BAD_VALUE);
	ASSERT_EQ(io.SetSize(3), B_OK);
	io.Seek(0, SEEK_SET);
	EXPECT_EQ(io.Read(out, sizeof(out)), 3);

	const char constant[] = "read only";
	BMemoryIO readOnly(static_cast<const void*>(constant), 9);
	EXPECT_EQ(readOnly.Write("x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.Read(out, 4), 4);
	EXPECT_EQ(std::string(out, 4), "read");
}

TEST(DataIO, MallocIOGrowsAndReadsBack)
{
	BMallocIO io;
	EXPECT_EQ(io.WriteAt(4, "tail", 4), 4);
	EXPECT_EQ(io.BufferLength(), 8u);
	// The skipped bytes 0 to 3 are filled with zeros.
	EXPECT_EQ(std::memcmp(io.Buffer(), "\0\0\0\0tail", 8), 0);
	// WriteAt left the position at 0, so this lands at the front.
	EXPECT_EQ(io.Write("head", 4), 4);
	EXPECT_EQ(io.Position(), 4);
	char out[8];
	ASSERT_EQ(io.ReadAt(0, out, 8), 8);
	EXPECT_EQ(std::string(out, 8), "headtail");
	ASSERT_EQ(io.SetSize(2), B_OK);
	off_t size = 0;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 2);
	EXPECT_EQ(io.WriteAt(INT64_MAX, "x", 1), B_NO_MEMORY);
}

TEST(DataIO, ExactTransfersReportShortfalls)
{
	char storage[4] = {'a', 'b', 'c', 'd'};
	BMemoryIO io(storage, sizeof(storage));
	char out[8];
	size_t moved = 0;
	EXPECT_EQ(io.ReadExactly(out, 8, &moved), B_BAD_DATA);
	EXPECT_EQ(moved, 4u);
	io.Seek(0, SEEK_SET);
	EXPECT_EQ(io.WriteExactly("12345", 5, &moved), B_IO_ERROR);
	EXPECT_EQ(moved, 4u);
	// The failed write still stored "1234", hence "234" from offset 1.
	EXPECT_EQ(io.ReadAtExactly(1, out, 3), B_OK);
	EXPECT_EQ(std::string(out, 3), "234");

	BDataIO plain;
	EXPECT_EQ(plain.Read(out, 1), B_UNSUPPORTED);
	EXPECT_EQ(plain.ReadExactly(out, 1), B_UNSUPPORTED);
}
