/*
 * Serves a fixed span of memory to libzip through one callback, which gets a command for each
 * open, read, seek or query. The callback's state is this object, so it must stay at its address
 * while a source made from it exists. Its sources share one position: opening rewinds it, and
 * reads and seeks move it.
 */
#include "kiln/packages/zip_byte_source.h"

#include <algorithm>
#include <cstring>

namespace kiln {

ZipByteSource::ZipByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) { zip_error_init(&error_); }

ZipByteSource::~ZipByteSource() { zip_error_fini(&error_); }

zip_source_t* ZipByteSource::MakeSource(zip_error_t* error) {
  return zip_source_function_create(&Command, this, error);
}

zip_int64_t ZipByteSource::Read(void* into, zip_uint64_t length) {
  // The position stays within the span, so the subtraction cannot wrap. With 10 bytes, position 8
  // and length 4, count is 2; the next read returns 0, the end of the data.
  const uint64_t count = std::min<uint64_t>(length, bytes_.size() - position_);
  // An empty span may have a null pointer, which memcpy must not get even for zero bytes.
  if (count > 0) std::memcpy(into, bytes_.data() + position_, count);
  // Taken before the position moves. A read at the end replaces the record too, with size 0.
  last_read_at_ = position_;
  last_read_size_ = count;
  position_ += count;
  return static_cast<zip_int64_t>(count);
}

zip_int64_t ZipByteSource::Command(void* self_pointer, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& self = *static_cast<ZipByteSource*>(self_pointer);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      self.position_ = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return self.Read(data, length);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:  // the bytes are not the source's to free
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self.error_);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = st->comp_size = self.bytes_.size();
      st->comp_method = ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&self.error_, data, length);
    case ZIP_SOURCE_SEEK: {
      // libzip turns the seek request into an absolute offset, or sets the error and returns a
      // negative number when it falls outside the data; the position then stays put.
      const zip_int64_t at =
          zip_source_seek_compute_offset(self.position_, self.bytes_.size(), data, length, &self.error_);
      if (at < 0) return -1;
      self.position_ = static_cast<uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(self.position_);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&self.error_, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace kiln
