/*
 * The floor of an update pass, for benchmarks/side_by_side.sh: the least a
 * client can do to send given requests to the service. For each request it
 * resolves the service's name, connects once, writes the request's bytes,
 * reads the reply until the service closes, and closes.
 *
 * usage: floor_client HOST PORT REQUESTS [--hold]
 *   REQUESTS  a file of requests, each as "<length>\n<bytes>"
 *   --hold    when done, print "done" and wait for standard input to close,
 *             so that its memory can be read
 */
#include <netdb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static int
send_one(const char* host, const char* port, const char* request, size_t length)
{
	struct addrinfo hints;
	struct addrinfo* found = NULL;
	memset(&hints, 0, sizeof(hints));
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_STREAM;
	if (getaddrinfo(host, port, &hints, &found) != 0 || found == NULL)
		return -1;
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0 || connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
		freeaddrinfo(found);
		if (fd >= 0)
			close(fd);
		return -1;
	}
	freeaddrinfo(found);
	size_t sent = 0;
	while (sent < length) {
		ssize_t written = write(fd, request + sent, length - sent);
		if (written <= 0) {
			close(fd);
			return -1;
		}
		sent += (size_t)written;
	}
	char reply[8192];
	size_t received = 0;
	for (;;) {
		ssize_t got = read(fd, reply + received, sizeof(reply) - received);
		if (got <= 0)
			break;
		received += (size_t)got;
		if (received == sizeof(reply))
			break;
	}
	close(fd);
	return received > 0 ? 0 : -1;
}

int
main(int argc, char** argv)
{
	if (argc < 4 || argc > 5 || (argc == 5 && strcmp(argv[4], "--hold") != 0)) {
		fprintf(stderr, "usage: %s HOST PORT REQUESTS [--hold]\n", argv[0]);
		return 2;
	}
	FILE* file = fopen(argv[3], "rb");
	if (file == NULL) {
		perror(argv[3]);
		return 1;
	}
	int failed = 0;
	size_t length;
	while (fscanf(file, "%zu", &length) == 1 && fgetc(file) == '\n') {
		char* request = malloc(length);
		if (request == NULL || fread(request, 1, length, file) != length) {
			free(request);
			failed = 1;
			break;
		}
		if (send_one(argv[1], argv[2], request, length) != 0)
			failed = 1;
		free(request);
	}
	fclose(file);
	if (argc == 5) {
		printf("done\n");
		fflush(stdout);
		char ignored[64];
		while (fread(ignored, 1, sizeof(ignored), stdin) > 0) {
		}
	}
	return failed;
}
