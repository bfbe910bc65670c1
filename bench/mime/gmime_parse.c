/* GMime 3 over message files on disk, the counterpart of mime_files_bench:
 *   gmime_parse DIR ROUNDS
 * reads every .eml file of DIR into memory, then times ROUNDS passes in which
 * each file is parsed, its subject and address headers decoded, every text
 * part decoded to UTF-8 (g_mime_text_part_get_text) and every other part's
 * content decoded into a memory stream. Prints one line like
 * mime_files_bench: by the clock and by the process's CPU time. */
#include <dirent.h>
#include <gmime/gmime.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The whole corpus in memory, in name order. The arrays live until the process ends, because each
   round parses the same ones again; `bytes` is their total length for one round. */
typedef struct {
  GByteArray **files;
  size_t count;
  size_t bytes;
} Files;

/* Adds up the lengths of all decoded results and is printed at the end, so the decoding has a
   visible use and can't be optimized away. It grows with each round, so two runs compare only at
   the same ROUNDS. */
static size_t checksum = 0;

/* qsort hands over pointers to the array's elements, which are themselves char pointers, hence the
   extra dereference. */
static int CompareNames(const void *a, const void *b) { return strcmp(*(char *const *)a, *(char *const *)b); }

static GByteArray *ReadFile(const char *path) {
  FILE *file = fopen(path, "rb");
  if (!file) return NULL;
  GByteArray *bytes = g_byte_array_new();
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) g_byte_array_append(bytes, (guint8 *)buffer, got);
  fclose(file);
  return bytes;
}

/* Returns 1 on success. A folder that can't be opened, or a single file in it that can't, fails
   the whole load, so the figures never cover part of a corpus. */
static int LoadFiles(const char *folder, Files *files) {
  DIR *dir = opendir(folder);
  if (!dir) return 0;
  char **names = NULL;
  size_t count = 0, capacity = 0;
  struct dirent *entry;
  while ((entry = readdir(dir))) {
    size_t length = strlen(entry->d_name);
    /* The length test comes first because the suffix pointer would otherwise start before a short
       name. */
    if (length < 4 || strcmp(entry->d_name + length - 4, ".eml") != 0) continue;
    /* Capacity goes 0, 1024, 2048 and so on; realloc of the initial NULL acts as malloc. */
    if (count == capacity) names = realloc(names, (capacity = capacity ? capacity * 2 : 1024) * sizeof *names);
    names[count++] = g_strdup_printf("%s/%s", folder, entry->d_name);
  }
  closedir(dir);
  /* readdir gives no fixed order; sorting makes each run parse the files in the same one. */
  qsort(names, count, sizeof *names, CompareNames);
  files->files = calloc(count, sizeof *files->files);
  files->count = count;
  files->bytes = 0;
  for (size_t i = 0; i < count; ++i) {
    files->files[i] = ReadFile(names[i]);
    if (!files->files[i]) return 0;
    files->bytes += files->files[i]->len;
    g_free(names[i]);
  }
  free(names);
  return 1;
}

/* Called by g_mime_message_foreach for each object in the tree. Multiparts match neither branch
   and are passed over; text marked as an attachment takes the second one and is decoded as bytes,
   without charset conversion. */
static void DecodePart(GMimeObject *parent, GMimeObject *part, gpointer data) {
  (void)parent;
  (void)data;
  if (GMIME_IS_TEXT_PART(part) && !g_mime_part_is_attachment(GMIME_PART(part))) {
    char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
    if (text) checksum += strlen(text);
    g_free(text);
  } else if (GMIME_IS_PART(part)) {
    const char *name = g_mime_part_get_filename(GMIME_PART(part));
    if (name) checksum += strlen(name);
    /* The content still belongs to the part, so only the memory stream is released below. */
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(part));
    if (!content) return;
    GMimeStream *decoded = g_mime_stream_mem_new();
    checksum += (size_t)g_mime_data_wrapper_write_to_stream(content, decoded);
    g_object_unref(decoded);
  }
}

static void AddAddresses(InternetAddressList *list) {
  if (!list) return;
  char *text = internet_address_list_to_string(list, NULL, FALSE);
  if (text) checksum += strlen(text);
  g_free(text);
}

static void ParseOne(GByteArray *bytes) {
  GMimeStream *stream = g_mime_stream_mem_new_with_byte_array(bytes);
  /* The stream must not own the array, or releasing it would free bytes the next round needs. */
  g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream), FALSE);
  GMimeParser *parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage *message = g_mime_parser_construct_message(parser, NULL);
  if (message) {
    const char *subject = g_mime_message_get_subject(message);
    if (subject) checksum += strlen(subject);
    AddAddresses(g_mime_message_get_from(message));
    AddAddresses(g_mime_message_get_to(message));
    AddAddresses(g_mime_message_get_cc(message));
    g_mime_message_foreach(message, DecodePart, NULL);
    g_object_unref(message);
  }
  g_object_unref(parser);
  g_object_unref(stream);
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: gmime_parse DIR ROUNDS\n");
    return 2;
  }
  int rounds = atoi(argv[2]);
  /* At least one round, so that zero, negative or non-numeric input doesn't time an empty loop. */
  if (rounds < 1) rounds = 1;
  g_mime_init();
  Files files;
  if (!LoadFiles(argv[1], &files)) {
    fprintf(stderr, "cannot read the files of %s\n", argv[1]);
    return 1;
  }
  struct timespec start, end, cpu_start, cpu_end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_start);
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < files.count; ++i) ParseOne(files.files[i]);
  clock_gettime(CLOCK_MONOTONIC, &end);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_end);
  /* The nanosecond difference may be negative and still sums correctly: from 5.9 s to 7.1 s gives
     2 - 0.8 = 1.2 s. */
  double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
  double cpu_seconds =
      (double)(cpu_end.tv_sec - cpu_start.tv_sec) + (double)(cpu_end.tv_nsec - cpu_start.tv_nsec) / 1e9;
  double megabytes = (double)files.bytes * rounds / 1e6;
  printf("gmime: %zu files, %.1f MB, %.3f s, %.1f MB/s, cpu %.3f s, %.1f MB/s (checksum %zu)\n", files.count,
         megabytes, seconds, megabytes / seconds, cpu_seconds, megabytes / cpu_seconds, checksum);
  g_mime_shutdown();
  return 0;
}
