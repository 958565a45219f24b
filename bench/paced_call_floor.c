/* The system calls of a paced spot with none of KORVAL's own work, for the paced case of the spot
 * log benchmark: what the kernel alone costs a program that must log every line at once and paint
 * it. Run as the benchmark runs KORVAL: on a pty, in a station directory, KORVAL_TFX naming the node.
 * For each line it does what KORVAL does for a paced spot: epoll_wait on the terminal, a wake-up
 * pipe and the node; recv; one write of an 80-byte record to DXINFO.DAT; one write of the line and
 * a scroll code to the terminal; and every third line a timerfd_settime (the busy timer). */
#define _GNU_SOURCE /* pipe2 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

enum { kRecord = 80, kChunk = 16384 };

int main(void) {
  const char* node = getenv("KORVAL_TFX");
  const char* colon = node != NULL ? strchr(node, ':') : NULL;
  if (colon == NULL) return 2;
  const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons((unsigned short)atoi(colon + 1));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(sock, (struct sockaddr*)&a, sizeof a) != 0) return 1;
  const int log = open("DXINFO.DAT", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  int wake[2];
  const int set = epoll_create1(EPOLL_CLOEXEC);
  if (log < 0 || timer < 0 || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0 || set < 0) return 1;
  const int watched[3] = {STDIN_FILENO, wake[0], sock};
  for (int i = 0; i < 3; ++i) {
    struct epoll_event e = {.events = EPOLLIN, .data.fd = watched[i]};
    epoll_ctl(set, EPOLL_CTL_ADD, watched[i], &e);
  }
  char in[kChunk], record[kRecord], screen[kRecord + 16];
  size_t held = 0;
  long lines = 0;
  for (;;) {
    struct epoll_event ready[3];
    const int n = epoll_wait(set, ready, 3, -1);
    int fromNode = 0;
    for (int i = 0; i < n; ++i) fromNode |= ready[i].data.fd == sock;
    if (!fromNode) continue;
    const ssize_t got = recv(sock, in + held, sizeof in - held, 0);
    if (got <= 0) return 0;
    held += (size_t)got;
    char* start = in;
    for (char* end; (end = memchr(start, '\n', held - (size_t)(start - in))) != NULL; start = end + 1) {
      const size_t length = (size_t)(end - start) < kRecord - 2 ? (size_t)(end - start) : kRecord - 2;
      memset(record, ' ', sizeof record);
      memcpy(record, start, length);
      record[kRecord - 2] = '\r';
      record[kRecord - 1] = '\n';
      if (write(log, record, sizeof record) != (ssize_t)sizeof record) return 1;
      /* A scroll of the window and the new line, as a terminal writer sends them. */
      memcpy(screen, "\033[24;1H\n", 8);
      memcpy(screen + 8, record, kRecord - 2);
      if (write(STDOUT_FILENO, screen, 8 + kRecord - 2) < 0) return 1;
      if (lines++ % 3 == 0) {
        const struct itimerspec busy = {{0, 0}, {0, 100000000}};
        timerfd_settime(timer, 0, &busy, NULL);
      }
    }
    held -= (size_t)(start - in);
    memmove(in, start, held);
  }
}
