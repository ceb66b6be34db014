# Norvelta: `make run` starts the program, `make test` runs every test. Every target installs
# what it needs on a fresh Debian machine and skips what is already there.
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := build
export NEXT_TELEMETRY_DISABLED := 1

APT_WEB   := chromium fonts-dejavu-core
APT_SHELL := build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev \
             libsoup-3.0-dev libbrotli-dev libgtest-dev xvfb xauth dbus-daemon fonts-dejavu-core \
             fonts-noto-color-emoji libxtst-dev hyphen-de
# The desktop road tests: WebKit's WebDriver, PDF pages to pictures, a QR reader.
APT_DESKTOP := webkit2gtk-driver poppler-utils zbar-tools
EXPORT    := .next-export
# The tests' export sends the cloud copy to http://sync.localhost: a *.localhost name never
# leaves the machine, and the browser and window tests map it to their own fake sync service.
TEST_EXPORT   := .next-export-test
TEST_WEBSEITE := http://sync.localhost
WEB_QUELLEN := $(shell find app basis store accounts frame articles documents purchasing plan analysis \
               sync ai styles public -type f 2>/dev/null) package-lock.json next.config.ts \
               postcss.config.mjs tsconfig.json

.PHONY: web test-web shell build test run serve bench deps-web deps-shell deps-desktop check unit \
        e2e shell-test test-build desktop

deps-web: node_modules/.package-lock.json
	@tools/apt-sicherstellen.sh $(APT_WEB)

node_modules/.package-lock.json: package-lock.json
	@command -v node >/dev/null || { echo "Node.js 20 oder neuer wird benötigt."; exit 1; }
	npm ci --no-audit --no-fund
	@touch $@

deps-shell:
	@tools/apt-sicherstellen.sh $(APT_SHELL)

deps-desktop:
	@tools/apt-sicherstellen.sh $(APT_DESKTOP)

ICONS     := public/icon-192.png public/icon-512.png

web: $(EXPORT)/index.html

# The PNG icons are drawn from public/icon.svg at build time.
$(ICONS) &: public/icon.svg tools/icons.mjs node_modules/.package-lock.json
	node tools/icons.mjs public/icon.svg public

# The framework also writes its not-found page as a route "/_not-found" with payload files;
# the site serves it only as "/404.html".
# A worker's `new URL(…, import.meta.url)` also makes the bundler copy the worker's source file
# beside the built chunk that runs; nothing loads the copy.
$(EXPORT)/index.html: node_modules/.package-lock.json $(WEB_QUELLEN) $(ICONS)
	rm -rf out
	npx next build
	rm -rf out/_not-found out/_not-found.html out/_not-found.txt
	rm -f out/_next/static/media/*.ts
	rm -rf $(EXPORT)
	mv out $(EXPORT)

test-web: $(TEST_EXPORT)/index.html

# After the product export: both builds use out/ and .next/, so they must not run side by side.
$(TEST_EXPORT)/index.html: $(EXPORT)/index.html
	rm -rf out
	NORVELTA_WEBSEITE_URL=$(TEST_WEBSEITE) npx next build
	rm -f out/_next/static/media/*.ts
	rm -rf $(TEST_EXPORT)
	mv out $(TEST_EXPORT)

# The program users run never accepts automation.
shell: deps-shell web
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNORVELTA_AUTOMATION=OFF
	cmake --build build -j$$(nproc)

# The tests' own build: the same program around the tests' export, able to take a WebDriver
# session behind --automation.
test-build: deps-shell test-web
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DNORVELTA_AUTOMATION=ON \
	  -DNORVELTA_EXPORT_DIR=$(CURDIR)/$(TEST_EXPORT)
	cmake --build build-test -j$$(nproc)

build: web shell

check: node_modules/.package-lock.json
	@tools/apt-sicherstellen.sh clang-format
	npx tsc --noEmit
	npx eslint --max-warnings 0 .
	npx prettier --check .
	clang-format --dry-run --Werror $$(git ls-files '*.cc' '*.hh')

unit: node_modules/.package-lock.json
	mkdir -p test-results
	TZ=Europe/Berlin npx vitest run --config vitest.config.ts \
	  --reporter=default --reporter=json --outputFile.json=test-results/unit.json

e2e: deps-web test-web
	mkdir -p test-results
	TZ=Europe/Berlin NORVELTA_WEBSEITE_URL=$(TEST_WEBSEITE) npx vitest run --config vitest.e2e.config.ts \
	  --reporter=default --reporter=json --outputFile.json=test-results/e2e.json

shell-test: test-web test-build
	mkdir -p test-results
	ctest --test-dir build-test --output-on-failure --output-junit ../test-results/shell.xml

desktop: deps-desktop test-build
	mkdir -p test-results
	TZ=Europe/Berlin npx vitest run --config vitest.desktop.config.ts \
	  --reporter=default --reporter=json --outputFile.json=test-results/desktop.json

test: deps-web deps-shell deps-desktop
	rm -rf test-results
	$(MAKE) check
	$(MAKE) unit
	$(MAKE) e2e
	$(MAKE) shell-test
	$(MAKE) desktop
	@node tools/zusammenfassung.mjs test-results

run: build
	./build/norvelta

# WEBSEITE=1 answers unknown paths like a web host (404 page) instead of like the shell.
serve: deps-web web
	node tools/serve.mjs $(EXPORT) $${PORT:-3000} $${WEBSEITE:+--webseite}

# BENCH_GROSS=1 also measures every page figure and the recommendations at the stretch size
# (bench/groessen.mjs).
bench: export BENCH_ERGEBNIS := $(CURDIR)/build/bench-ergebnis.jsonl
bench: deps-web deps-shell deps-desktop build test-build
	cmake --build build --target shell_bench_probe
	rm -f $(BENCH_ERGEBNIS)
	NORVELTA_DESKTOP_BENCH=1 npx vitest run --config vitest.desktop.config.ts
	node bench/web-bench.mjs
	node bench/konten.bench.mjs
	node bench/rahmen.bench.mjs
	node bench/demo.bench.mjs
	node bench/artikel.bench.mjs
	node bench/dashboard.bench.mjs
	node bench/lagerplan.bench.mjs
	node bench/auftraege.bench.mjs
	node bench/blitzsuche.bench.mjs
	node bench/einkauf.bench.mjs
	node bench/inventur.bench.mjs
	if [ -n "$${BENCH_GROSS:-}" ]; then \
	  for b in artikel dashboard auftraege blitzsuche einkauf inventur; do \
	    BENCH_GROESSE=gross node bench/$$b.bench.mjs || exit 1; \
	  done; \
	fi
	node bench/webseite.bench.mjs
	node bench/sicherung.bench.mjs
	node bench/fotos.bench.mjs
	node bench/sync.bench.mjs
	node bench/einstellungen.bench.mjs
	node bench/ki.bench.mjs
	TZ=Europe/Berlin npx vitest bench --run --config vitest.config.ts bench/csv.bench.ts
	bench/shell-bench.sh build
	node bench/tabelle.mjs
