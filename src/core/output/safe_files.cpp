#include "core/output/safe_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <streambuf>

namespace morphalyst {
namespace {

constexpr int MAX_NAME_ATTEMPTS = 100;

std::string random_suffix() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whether target may be replaced: absent, a link (the rename replaces the link itself) or a
// regular file that its owner lets us write.
bool may_replace(const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT;
    if (S_ISLNK(status.st_mode)) return true;
    if (!S_ISREG(status.st_mode)) return false;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Buffered writes to a descriptor.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
    int_type overflow(int_type c) override {
        if (!flush_buffer()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flush_buffer() ? 0 : -1; }

private:
    bool flush_buffer() {
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        const bool ok = write_all(fd_, pbase(), n);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return ok;
    }

    int fd_;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace

int create_exclusive_temporary(const std::string& target, std::string& path) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
        path = folder + "." + name + "." + random_suffix() + ".part";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_file_replacing(const std::string& target, std::string_view text) {
    if (!may_replace(target)) return false;
    std::string temporary;
    const int fd = create_exclusive_temporary(target, temporary);
    if (fd < 0) return false;
    const bool written = write_all(fd, text.data(), text.size());
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

struct ReplacingFile::Impl {
    std::string target;
    std::string temporary;
    int fd = -1;
    std::unique_ptr<DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> out;
    bool committed = false;
};

ReplacingFile::ReplacingFile(std::string target) : impl_(std::make_unique<Impl>()) {
    impl_->target = std::move(target);
    if (!may_replace(impl_->target)) throw std::runtime_error("Cannot replace the file '" + impl_->target + "'.");
    impl_->fd = create_exclusive_temporary(impl_->target, impl_->temporary);
    if (impl_->fd < 0) {
        throw std::runtime_error("Cannot write the file '" + impl_->target + "': " + std::strerror(errno) + ".");
    }
    impl_->buffer = std::make_unique<DescriptorBuffer>(impl_->fd);
    impl_->out = std::make_unique<std::ostream>(impl_->buffer.get());
}

ReplacingFile::~ReplacingFile() {
    if (impl_->committed) return;
    if (impl_->fd >= 0) ::close(impl_->fd);
    ::unlink(impl_->temporary.c_str());
}

std::ostream& ReplacingFile::stream() { return *impl_->out; }

void ReplacingFile::commit() {
    impl_->out->flush();
    const bool written = static_cast<bool>(*impl_->out) && ::fsync(impl_->fd) == 0;
    const bool closed = ::close(impl_->fd) == 0;
    impl_->fd = -1;
    if (!written || !closed || ::rename(impl_->temporary.c_str(), impl_->target.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(impl_->temporary.c_str());
        impl_->committed = true;  // nothing is left to remove
        throw std::runtime_error("Cannot write the file '" + impl_->target + "': " + reason + ".");
    }
    impl_->committed = true;
}

}  // namespace morphalyst
