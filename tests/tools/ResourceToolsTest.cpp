// listres and icon2png on a program that carries the application's
// resources: this test program itself.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ApplicationResources.h"
#include "ResourceTestFiles.h"
#include "TestSkip.h"

// The program inspects its own executable, so the expected table must agree with the resources
// linked into it, and in the order listres prints them, because lines and table entries are
// compared pairwise.
TEST(Listres, ListsTheResourcesOfAProgram)
{
	std::string output;
	ASSERT_EQ(ResourceTestFiles::Run(
				  std::string(LISTRES_PATH) + " " + ResourceTestFiles::SelfPath(), &output),
		0)
		<< output;
	std::istringstream lines(output);
	std::string line;
	for (const ExpectedResource& expected : kApplicationResources) {
		ASSERT_TRUE(std::getline(lines, line));
		std::istringstream fields(line);
		std::string type, name;
		int32 id = 0;
		size_t size = 0;
		// Extraction splits at white space, so this comparison relies on type codes and names
		// without blanks.
		fields >> type >> id >> size >> name;
		char code[5] = {};
		// Unpacks the code from its most significant byte down, with shifts of 24, 16, 8 and 0:
		// 0x41424344 becomes "ABCD". The fifth byte stays zero and ends the string.
		for (int i = 0; i < 4; i++)
			code[i] = static_cast<char>(expected.type >> (24 - 8 * i));
		EXPECT_EQ(type, "'" + std::string(code) + "'") << line;
		EXPECT_EQ(id, expected.id) << line;
		EXPECT_EQ(size, expected.size) << line;
		EXPECT_EQ(name, expected.name) << line;
	}
	// Once the table is used up the output must end too, so an unexpected extra resource fails
	// here.
	EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST(Listres, FailsOnFilesWithoutResources)
{
	ResourceTestFiles files;
	const struct {
		std::string path;
		const char* message;
	} cases[] = {
		{files.Write("plain", {'x'}), "not an executable or resource image"},
		{files.Directory() + "/missing", "No such file or directory"},
	};
	for (const auto& test : cases) {
		std::string output;
		EXPECT_EQ(ResourceTestFiles::Run(std::string(LISTRES_PATH) + " " + test.path, &output), 1);
		EXPECT_NE(output.find(test.message), std::string::npos) << output;
	}
	// listres is itself a proper executable but carries no resources, so it takes a different
	// message from the plain file, with the same status 1.
	std::string output;
	EXPECT_EQ(ResourceTestFiles::Run(std::string(LISTRES_PATH) + " " + LISTRES_PATH, &output), 1);
	EXPECT_NE(output.find("the file has no resources"), std::string::npos) << output;
}

TEST(Icon2Png, WritesTheLargeIconWithAlpha)
{
	if (ResourceTestFiles::Run("python3 -c pass") != 0)
		ZEPHLY_SKIP() << "python3 is needed to decode the PNG independently";
	ResourceTestFiles files;
	const std::string png = files.Directory() + "/icon.png";
	std::string output;
	ASSERT_EQ(ResourceTestFiles::Run(std::string(ICON2PNG_PATH) + " "
					  + ResourceTestFiles::SelfPath() + " " + png,
				  &output),
		0)
		<< output;

	// Decodes with zlib and prints width, height, colour type, then the RGBA
	// of the top-left and the centre pixel.
	const std::string decode =
		"python3 -c '"
		"import struct,sys,zlib\n"
		"d=open(sys.argv[1],\"rb\").read()\n"
		"assert d[:8]==b\"\\x89PNG\\r\\n\\x1a\\n\"\n"
		"w,h,bits,kind=struct.unpack(\">IIBB\",d[16:26])\n"
		"i=d.index(b\"IDAT\")\n"
		"n=struct.unpack(\">I\",d[i-4:i])[0]\n"
		"assert zlib.crc32(d[i:i+4+n])==struct.unpack(\">I\",d[i+4+n:i+8+n])[0]\n"
		"raw=zlib.decompress(d[i+4:i+4+n])\n"
		"row=lambda y:raw[y*(w*4+1)+1:(y+1)*(w*4+1)]\n"
		"print(w,h,kind,*row(0)[0:4],*row(h//2)[w//2*4:w//2*4+4])' "
		+ png;
	// The script steps over rows of w*4+1 bytes, one filter byte and then RGBA. At 32 by 32 a row
	// takes 129 bytes, and the centre pixel starts 64 bytes into the pixels of row 16. The filter
	// byte is skipped, not applied.
	ASSERT_EQ(ResourceTestFiles::Run(decode, &output), 0) << output;
	std::istringstream fields(output);
	int width, height, kind, corner[4], centre[4];
	fields >> width >> height >> kind >> corner[0] >> corner[1] >> corner[2] >> corner[3]
		>> centre[0] >> centre[1] >> centre[2] >> centre[3];
	EXPECT_EQ(width, 32);
	EXPECT_EQ(height, 32);
	// Colour type 6 is RGB with alpha, which the four bytes per pixel in the script depend on.
	EXPECT_EQ(kind, 6);
	EXPECT_EQ(corner[3], 0) << "a transparent corner";
	EXPECT_EQ(centre[3], 255) << "an opaque centre";
}
