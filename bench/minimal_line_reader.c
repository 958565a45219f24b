/* The yardstick of the spot log benchmark: reads lines from a TCP node and writes each line to a
 * file, with nothing else. Usage: minimal_line_reader PORT OUTFILE EXPECTED_LINES */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in a = {0};
  a.sin_family = AF_INET;
  a.sin_port = htons((unsigned short)atoi(argv[1]));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, (struct sockaddr*)&a, sizeof a) != 0) return 1;
  FILE* in = fdopen(fd, "r");
  FILE* out = fopen(argv[2], "w");
  if (in == NULL || out == NULL) return 1;
  long want = atol(argv[3]), lines = 0;
  char line[512];
  while (lines < want && fgets(line, sizeof line, in) != NULL) {
    fputs(line, out);
    ++lines;
  }
  fclose(out);
  return lines == want ? 0 : 1;
}
