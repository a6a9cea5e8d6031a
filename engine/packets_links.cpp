// The links datagrams travel on: UDP sockets, and the in-process hub the tests use.
#include "engine/packets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::net {

// Moves datagrams between numbered peers without promising delivery. MemoryHub is one locked queue
// that its MemoryLinks post to and take from, while UdpLink does the same job over a non-blocking
// socket. Both turn the sender's address into an index in their peer list and count datagrams from
// strangers in unknown_dropped. FaultyLink wraps another link and holds outgoing datagrams until
// they are due. Callers loop on receive until it returns false, then use wait to pause for a
// bounded time.
MemoryHub& memory_hub() {
    static MemoryHub hub;
    return hub;
}

// A xorshift step, fully determined by the previous state: from 1 it goes to 8193, the right shift
// changes nothing, and the last step gives 270369. State must not be zero, since zero maps to
// itself.
std::uint32_t FaultDice::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void MemoryHub::set_faults(const Faults& f) {
    std::lock_guard guard(lock_);
    faults_ = f;
    // Zero would make the dice return zero forever, so it becomes 1. Setting the same seed again
    // replays the same rolls.
    dice_.state = f.seed ? f.seed : 1;
}

void MemoryHub::clear() {
    // set_faults takes lock_ itself, so it has to finish before the guard below is built; calling
    // it under that guard would lock the same mutex twice.
    set_faults({});
    std::lock_guard guard(lock_);
    queue_.clear();
}

// Rolls are made in a fixed order: drop, duplicate, then reorder for each copy. A given seed
// therefore repeats its faults when the posts come in the same order.
void MemoryHub::post(int from_address, int to_address, std::span<const std::uint8_t> datagram) {
    std::lock_guard guard(lock_);
    if (dice_.roll(faults_.drop_percent)) return;
    const int copies = dice_.roll(faults_.duplicate_percent) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        Item item{from_address, to_address, {datagram.begin(), datagram.end()}};
        // The empty test also keeps the modulo below from dividing by zero. With three items
        // queued the position is 0, 1 or 2, so a reordered item passes at least the last one.
        if (!queue_.empty() && dice_.roll(faults_.reorder_percent))
            queue_.insert(queue_.begin() + dice_.next() % queue_.size(), std::move(item));
        else
            queue_.push_back(std::move(item));
    }
}

// Finds the oldest queued item for this address and skips those for others. On false, both outputs
// are left untouched.
bool MemoryHub::take(int address, int& from_address, std::vector<std::uint8_t>& datagram) {
    std::lock_guard guard(lock_);
    const auto it =
        std::find_if(queue_.begin(), queue_.end(), [&](const Item& i) { return i.to == address; });
    if (it == queue_.end()) return false;
    from_address = it->from;
    datagram = std::move(it->bytes);
    queue_.erase(it);
    return true;
}

MemoryLink::MemoryLink(MemoryHub& hub, int own_address, std::vector<int> peer_addresses)
    : hub_(hub), own_(own_address), peers_(std::move(peer_addresses)) {}

void MemoryLink::send(int peer, std::span<const std::uint8_t> datagram) {
    // at() throws for an index outside the peer list, where UdpLink::send returns silently.
    hub_.post(own_, peers_.at(peer), datagram);
}

bool MemoryLink::receive(int& peer, std::vector<std::uint8_t>& datagram) {
    int from = 0;
    while (hub_.take(own_, from, datagram)) {
        const auto it = std::find(peers_.begin(), peers_.end(), from);
        // The peer list may include this link's own address, so a datagram from itself is refused
        // like one from a stranger. The loop then tries the next, so one bad datagram doesn't hide
        // good ones behind it.
        if (it != peers_.end() && from != own_) {
            peer = static_cast<int>(it - peers_.begin());
            return true;
        }
        ++unknown_dropped;
    }
    return false;
}

void MemoryLink::wait(int timeout_ms) {
    ::usleep(static_cast<useconds_t>(std::min(timeout_ms, 10)) * 1000);
}

namespace {

sockaddr_in to_sockaddr(UdpAddress a) {
    // Zeroed first so the padding is defined. UdpAddress keeps host byte order, and the conversion
    // to network order happens here.
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr.s_addr = htonl(a.ip);
    s.sin_port = htons(a.port);
    return s;
}

} // namespace

UdpLink::UdpLink(UdpAddress own) {
    // Non-blocking, because receive loops until recvfrom has nothing left; blocking is left to
    // wait.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    sockaddr_in s = to_sockaddr(own);
    socklen_t len = sizeof s;
    // getsockname overwrites s with the address really bound, so asking for port 0 leaves the port
    // chosen by the system in port_.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len) != 0) {
        // Read errno before close, which may change it.
        error_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    // Set once both calls have succeeded, so the destructor never closes a descriptor already
    // closed above.
    fd_ = fd;
    port_ = ntohs(s.sin_port);
}

UdpLink::~UdpLink() {
    if (fd_ >= 0) ::close(fd_);
}

void UdpLink::send(int peer, std::span<const std::uint8_t> datagram) {
    if (fd_ < 0 || peer < 0 || peer >= static_cast<int>(peers_.size())) return;
    const sockaddr_in s = to_sockaddr(peers_[peer]);
    // A full or refusing socket loses the datagram; the resend timer covers it.
    (void)::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&s), sizeof s);
}

bool UdpLink::receive(int& peer, std::vector<std::uint8_t>& datagram) {
    std::uint8_t buffer[max_datagram + 1];
    while (fd_ >= 0) {
        sockaddr_in s{};
        socklen_t len = sizeof s;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&s), &len);
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so try again.
            if (errno == EINTR) continue;
            return false; // EAGAIN, or an ICMP refusal from a peer not yet up
        }
        const UdpAddress from{ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)};
        const auto it = std::find(peers_.begin(), peers_.end(), from);
        if (it == peers_.end() || len != sizeof s || s.sin_family != AF_INET) {
            ++unknown_dropped;
            continue;
        }
        peer = static_cast<int>(it - peers_.begin());
        datagram.assign(buffer, buffer + n); // one byte past the largest: an oversized one stays oversized
        return true;
    }
    return false;
}

void UdpLink::wait(int timeout_ms) {
    // poll ignores a negative descriptor, so a link that failed to open still waits out the
    // timeout instead of spinning.
    pollfd p{fd_, POLLIN, 0};
    (void)::poll(&p, 1, timeout_ms);
}

FaultyLink::FaultyLink(std::unique_ptr<Link> inner, const Faults& faults)
    : inner_(std::move(inner)), faults_(faults), dice_{faults.seed ? faults.seed : 1} {}

void FaultyLink::send(int peer, std::span<const std::uint8_t> datagram) {
    std::lock_guard guard(lock_);
    const std::int64_t now = monotonic_ms();
    if (!dice_.roll(faults_.drop_percent)) {
        const int copies = dice_.roll(faults_.duplicate_percent) ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            std::int64_t due = now + faults_.delay_ms;
            // Adds 1 to 30 ms. With a delay of 50, a datagram sent at 1000 and held 10 ms extra is
            // due at 1060, so one sent at 1005 and due at 1055 overtakes it.
            if (dice_.roll(faults_.reorder_percent)) due += 1 + dice_.next() % 30;
            held_.push_back({due, peer, {datagram.begin(), datagram.end()}});
        }
    }
    // Runs even when this datagram was dropped, so earlier ones that are due still go out. With no
    // delay, a datagram leaves within its own send call.
    release(now);
}

bool FaultyLink::receive(int& peer, std::vector<std::uint8_t>& datagram) {
    // Faults apply to sending alone. This doesn't release held datagrams, so the caller must keep
    // calling send or wait.
    return inner_->receive(peer, datagram);
}

void FaultyLink::wait(int timeout_ms) {
    {
        // The lock covers just this block, so other threads can send while the inner link sleeps.
        // The timeout shrinks to the nearest due time: with 20 ms asked and a datagram due in 6,
        // it waits 6. That datagram leaves on the next send or wait.
        std::lock_guard guard(lock_);
        const std::int64_t now = monotonic_ms();
        release(now);
        for (const Held& h : held_)
            timeout_ms = static_cast<int>(
                std::min<std::int64_t>(timeout_ms, std::max<std::int64_t>(h.due_ms - now, 1)));
    }
    inner_->wait(timeout_ms);
}

void FaultyLink::release(std::int64_t now_ms) {
    // The caller holds lock_. A stable sort keeps datagrams with equal due times in sending order,
    // so nothing is reordered unless the dice ask for it.
    std::stable_sort(held_.begin(), held_.end(),
                     [](const Held& a, const Held& b) { return a.due_ms < b.due_ms; });
    auto due = held_.begin();
    for (; due != held_.end() && due->due_ms <= now_ms; ++due)
        inner_->send(due->peer, due->bytes);
    held_.erase(held_.begin(), due);
}

} // namespace engine::net
