#!/usr/bin/env python3
"""Every relative link and picture of every Markdown file of the project
leads to a file or folder that is there, as a reader following it from
the page's own folder would find it.

usage: doc_links_test.py ROOT
"""
import os
import re
import subprocess
import sys

root = sys.argv[1]
files = subprocess.run(['git', '-C', root, 'ls-files', '--cached', '--others', '--exclude-standard', '*.md'],
                       capture_output=True, text=True, check=True).stdout.split()
files = [f for f in files if not f.startswith('tests/node/')]
# [text](target) and ![text](target), the target up to a space or ")".
link = re.compile(r'!?\[[^\]]*\]\(([^)\s]+)(?:\s+"[^"]*")?\)')
passed = failed = 0
for name in files:
    text = open(os.path.join(root, name), encoding='utf-8').read()
    # Code is shown, not followed.
    text = re.sub(r'```.*?```', '', text, flags=re.S)
    text = re.sub(r'`[^`\n]*`', '', text)
    folder = os.path.dirname(name)
    for target in link.findall(text):
        if re.match(r'^[a-z]+:', target) or target.startswith('#'):
            continue
        path = os.path.normpath(os.path.join(root, folder, target.split('#')[0]))
        if os.path.exists(path):
            passed += 1
        else:
            failed += 1
            print(f'FAILED: {name} links {target}, which is not there ({os.path.relpath(path, root)})')
print(f'{len(files)} Markdown files, {passed + failed} relative links and pictures')
print(f'{passed} passed, {failed} failed')
sys.exit(1 if failed or not passed else 0)
